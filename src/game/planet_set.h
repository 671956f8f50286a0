#pragma once
// One skin set: a planet template per kind, in the look of that skin.

#include <vector>

#include "game/planet.h"

namespace vx {

struct PlanetSet {
    std::vector<Ref<Planet>> templates;
};

} // namespace vx
