#pragma once
// The rocket that holds the balls (the tube), its nose cone, its flame and the smoke of a launch.
// World units: the body spans x -0.36..+0.36 and y -1.45..+1.45 around its centre, y up.

#include <string>
#include <string_view>

namespace vx::art {

constexpr float kRocketWidth = 0.72f;
constexpr float kRocketHeight = 2.9f;
// Centres of the four portholes where balls rest, slot 0 at the bottom, relative to the body centre.
constexpr float kRocketSlotY[4] = {-0.95f, -0.35f, 0.25f, 0.85f};
constexpr float kRocketPortholeDiameter = 0.62f;

// The nose cone sits on the body's top edge; the flame hangs from its bottom edge.
constexpr float kRocketHeadWidth = 0.72f;
constexpr float kRocketHeadHeight = 0.55f;
constexpr float kRocketFlameWidth = 0.5f;
constexpr float kRocketFlameHeight = 0.9f;
constexpr int kRocketFlameFrames = 4;

std::string RocketBodySvg();
std::string RocketHeadSvg();
// frame 0..3 (wrapped), drawn in turn to make the flame flicker.
std::string RocketFlameSvg(int frame);
std::string SmokePuffSvg();
// A warm light around the rocket's outline (the body with 0.31 units all round), drawn behind it.
std::string RocketGlowSvg();
// The launch's and the win's particles, each look at an opacity (1 to 100 percent) of its own, so that they
// are drawn without tinting: "smoke" (variant 0), "spark" (a hot core fading through yellow, in three core
// colours) and "confetti" or "confetti_round" (the palette's seven colours). Empty for anything else.
// "rim" (variant 0) is the hull's outline in red, drawn over the body with this margin all round.
constexpr float kRocketRimMargin = 0.06f;
constexpr int kSparkColourCount = 3;
constexpr int kConfettiColourCount = 7;
std::string EffectSvg(std::string_view kind, int variant, int percent);

} // namespace vx::art
