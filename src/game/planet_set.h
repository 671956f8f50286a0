#pragma once
// One skin set: a ball template per kind, in the look of that skin.

#include <vector>

#include "game/planet.h"

namespace vx {

struct BallTypes {
    std::vector<Ref<BallScript>> _ballTemplates;
};

} // namespace vx
