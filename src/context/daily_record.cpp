#include "context/daily_record.h"

#include <algorithm>
#include <limits>

namespace vx {

DailyRecord DailyRecord::Read(platform::KeyValueStore& store) {
    DailyRecord r;
    r.dayWon = std::max(store.GetInt(kDayWonKey), 0);
    r.streak = std::max(store.GetInt(kStreakKey), 0);
    return r;
}

void DailyRecord::Write(platform::KeyValueStore& store) const {
    // The day first: a stop between the two leaves the day paid, never payable twice.
    store.SetInt(kDayWonKey, dayWon);
    store.SetInt(kStreakKey, streak);
}

int32_t DailyRecord::RewardFor(int32_t streak) {
    return static_cast<int32_t>(std::clamp<int64_t>(200 + 50 * (int64_t{streak} - 1), 200, 500));
}

int32_t DailyRecord::Win(int64_t today) {
    if (!Pays(today) || today > std::numeric_limits<int32_t>::max()) return 0;
    const bool inARow = dayWon > 0 && today == int64_t{dayWon} + 1;
    streak = inARow ? (streak < std::numeric_limits<int32_t>::max() ? streak + 1 : streak) : 1;
    dayWon = static_cast<int32_t>(today);
    return RewardFor(streak);
}

} // namespace vx
