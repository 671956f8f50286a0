/*
 * Converts between wall times, milliseconds and seconds, clamping to the allowed range before a
 * value becomes clock ticks.
 */
#include "platform/wall_time.h"

#include <algorithm>
#include <cmath>

namespace vx::platform {

WallClock::time_point FromMillis(int64_t ms) {
    constexpr int64_t kLatestMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(kLatestWallTime.time_since_epoch()).count();
    // Clamped while still in milliseconds, since the conversion to finer ticks multiplies and
    // could overflow; -5 gives 1970.
    return WallClock::time_point(std::chrono::milliseconds(std::clamp<int64_t>(ms, 0, kLatestMs)));
}

int64_t ToMillis(WallClock::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

WallClock::time_point AddSeconds(WallClock::time_point t, double seconds) {
    const double latest = std::chrono::duration<double>(kLatestWallTime.time_since_epoch()).count();
    const double from = std::chrono::duration<double>(t.time_since_epoch()).count();
    double to = from + seconds;
    // NaN leaves the time where it was.
    if (std::isnan(to)) to = from;
    // Both limits are tested as doubles because casting one that is out of range to an integer is
    // undefined.
    if (!(to < latest)) return kLatestWallTime;
    if (!(to > 0)) return WallClock::time_point{};
    return WallClock::time_point(
        std::chrono::duration_cast<WallClock::duration>(std::chrono::duration<double>(to)));
}

} // namespace vx::platform
