#pragma once
// The balls. Six skins (worlds) of the same fourteen kinds; a kind keeps its hue and its mark in every
// skin, so that it is told apart by shape as well as by colour.

#include <string>

namespace vx::art {

enum class PlanetSkin { Default, Sugar, Fruit, Animal, Emoji, SmileFaces };

enum class PlanetKind {
    BluePlanet,
    BluePlanet2,
    BluePlanet3,
    GreenPlanet,
    GreenPlanet2,
    MixedPlanet,
    MixedPlanet2,
    OrangePlanet,
    PinkPlanet,
    PurplePlanet,
    RedPlanet,
    RedPlanet2,
    WhitePlanet,
    YellowPlanet,
};

constexpr int kPlanetKindCount = 14;
// The art's square side; the ball fills about 94 % of it, centred.
constexpr int kPlanetViewBox = 256;

// A skin of the shop's table (art/items.h) and kind 0..13; anything else is reported and drawn as the first
// kind of the default skin.
std::string PlanetSvg(int skin, int kind);

} // namespace vx::art
