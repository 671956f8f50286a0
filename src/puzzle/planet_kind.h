/*
 * Numbers the planet kinds from 0 without gaps and declares the lookup of their names.
 */
#pragma once
// The fourteen kinds of planet.

#include <cstdint>
#include <string_view>

namespace vx {

enum class PlanetKind : int32_t {
    BluePlanet = 0,
    BluePlanet2 = 1,
    BluePlanet3 = 2,
    GreenPlanet = 3,
    GreenPlanet2 = 4,
    MixedPlanet = 5,
    MixedPlanet2 = 6,
    OrangePlanet = 7,
    PinkPlanet = 8,
    PurplePlanet = 9,
    RedPlanet = 10,
    RedPlanet2 = 11,
    WhitePlanet = 12,
    YellowPlanet = 13,
};

// Must be raised by hand with each added kind; nothing ties it to the enumerators.
inline constexpr int kPlanetKinds = 14;

std::string_view PlanetKindName(PlanetKind type);

} // namespace vx
