#pragma once
// The first screen's road of levels (game/road_of_levels.h), laid out above the level label.

#include "engine/scene.h"

namespace vx {

class RoadOfLevels;

// On the first screen's safe area: a gentle arch over the level label, the stone to play at its top in the
// middle, clear of the label below and of the sky's planets above.
RoadOfLevels* BuildRoadOfLevels(Transform* area);

} // namespace vx
