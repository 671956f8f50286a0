#pragma once
// The deal of the day's record in the store: the last day won and the days won in a row. The first win of a
// day pays gold; a day on or before the last one won pays nothing, so that a clock moved back never pays a
// day twice (nor a day skipped, played afterwards).

#include <cstdint>

#include "platform/key_value_store.h"

namespace vx {

struct DailyRecord {
    static constexpr const char* kDayWonKey = "DailyDayWon"; // days since 1970-01-01; missing: never won
    static constexpr const char* kStreakKey = "DailyStreak";

    int32_t dayWon = 0;
    int32_t streak = 0;

    static DailyRecord Read(platform::KeyValueStore& store);
    void Write(platform::KeyValueStore& store) const;

    // Whether a win on `today` pays.
    bool Pays(int64_t today) const { return today > dayWon; }
    // The streak as of `today`: kept while the last win was today or yesterday (or on a day ahead, with the
    // clock moved back), broken otherwise.
    int32_t StreakOn(int64_t today) const { return dayWon > 0 && today <= int64_t{dayWon} + 1 ? streak : 0; }
    // A win on `today`: the gold it pays (0 when it does not), the record moved on when it does.
    int32_t Win(int64_t today);

    // A win with a streak of that many days pays this: 200, 50 more for every further day, at most 500.
    static int32_t RewardFor(int32_t streak);
};

} // namespace vx
