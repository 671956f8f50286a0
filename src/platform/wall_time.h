#pragma once
// The wall clock, and times on it read from outside (the store, a server) without overflow.

#include <chrono>
#include <cstdint>

namespace vx::platform {

using WallClock = std::chrono::system_clock;

// Wall times that come from outside (the store, a server) lie between 1970 and kLatestWallTime (early 2116):
// the difference of any two of them, and a day or so either way, fits the clock's 64-bit nanoseconds.
inline constexpr WallClock::time_point kLatestWallTime{WallClock::duration(int64_t{1} << 62)};
// Milliseconds since 1970 as a wall time, saturating at 1970 and at kLatestWallTime.
WallClock::time_point FromMillis(int64_t ms);
int64_t ToMillis(WallClock::time_point t);
// `t` moved by `seconds` (which may be anything, infinities and NaN among them), saturating the same way.
WallClock::time_point AddSeconds(WallClock::time_point t, double seconds);

} // namespace vx::platform
