#pragma once
// The first screen's road of levels and the deal of the day: the road's stones and dots, the calendar on
// the deal's button, the flame of a streak, and the glyphs of the progress transfer's controls.

#include <string>

namespace vx::art {

// A level on the road: won (amber, ticked), the one to play (green, lit), or ahead (dim glass). 128 x 128.
enum class RoadStone { Won, Current, Ahead };
std::string RoadStoneSvg(RoadStone stone);
// The road the stones lie on, 1040 x 220: an arch from (-500, -39) through (0, 10) to (500, -39) about its
// centre, y up, as the first screen places the stones.
std::string RoadPathSvg();
// One dot of the road between stones, 32 x 32, white to be tinted.
std::string RoadDotSvg();
// A calendar leaf, white on transparent like the icons (tinted by the host), 128 x 128.
std::string CalendarIconSvg();
// A flame for the days won in a row, in its own colours, 96 x 96.
std::string FlameSvg();
// A planet sending a dotted arc to another (move my progress), and a key (I have a code), white glyphs.
std::string SendIconSvg();
std::string KeyIconSvg();

} // namespace vx::art
