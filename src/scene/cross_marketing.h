#pragma once
// The cross-promotion strip of the first screen: its controllers on the strip's object, the row its buttons
// stand in, and the template of one button.

#include "scene/screens.h"

namespace vx::scene {

// Call after BuildFirstScreen, which makes the strip's place.
void BuildCrossMarketing(SceneContext& ctx);

} // namespace vx::scene
