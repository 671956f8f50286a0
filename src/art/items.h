#pragma once
// What the shop sells, one table per kind of item: an item's id is its row. Its name is the remote
// configuration's key for its price and the name analytics reports; its price is the one the game has
// before (or without) the remote configuration; its generator draws it. The shop's shelves, the scene's ball
// sets, the art's catalogue, the remote configuration document and the tests all go through these rows, so
// a new skin or background is a row here and its generator.

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "art/svg/backgrounds.h"
#include "art/svg/planet_skins.h"

namespace vx::art {

struct PlanetSkinItem {
    const char* name;      // the price's remote key
    const char* analytics; // the skin's name in analytics events
    int32_t price;
    std::string (*planet)(int kind); // one of the fourteen kinds in this skin's world
};

struct BackgroundItem {
    const char* name;
    const char* analytics;
    int32_t price;
    std::string (*picture)(bool tablet);
    std::vector<BackgroundFeature> (*features)(bool tablet); // the shapes the top bar must not cover
};

// Id 0 of each is the default, owned from the start. Prices in gold; a level pays 50 per level number, so the
// first skin comes after a few levels and the last after a long while.
inline constexpr PlanetSkinItem kPlanetSkins[] = {
    {"PlanetDefault", "Default", 0, DefaultPlanet},
    {"PlanetSugar", "Sugar", 1000, SugarPlanet},
    {"PlanetFruit", "Fruit", 2500, FruitPlanet},
    {"PlanetAnimal", "Animal", 5000, AnimalPlanet},
    {"PlanetEmoji", "Emoji", 8000, EmojiPlanet},
    {"PlanetSmileFaces", "SmileFaces", 12000, SmileFacePlanet},
};

inline constexpr BackgroundItem kBackgrounds[] = {
    {"BackgroundDefault", "DefaultBG", 0, DeepSpaceSvg, DeepSpaceFeatures},
    {"BackgroundMars", "MarsBG", 800, MarsSvg, MarsFeatures},
    {"BackgroundSugar", "SugarBG", 2000, SugarSkySvg, SugarSkyFeatures},
    {"BackgroundOrbit", "OrbitBG", 4000, OrbitSvg, OrbitFeatures},
    {"BackgroundGalaxy", "GalaxyBG", 6500, GalaxySvg, GalaxyFeatures},
    {"BackgroundBaloon", "BaloonBG", 10000, BalloonSkySvg, BalloonSkyFeatures},
};

inline constexpr int kPlanetSkinCount = static_cast<int>(std::size(kPlanetSkins));
inline constexpr int kBackgroundCount = static_cast<int>(std::size(kBackgrounds));

} // namespace vx::art
