#pragma once
// The page panel: the privacy policy and the terms of use shown inside the game.

#include "scene/screens.h"

namespace vx::scene {

// Builds the hidden page panel over every other screen and hands its viewer to the screens controller.
void BuildPagePanel(SceneContext& ctx);

} // namespace vx::scene
