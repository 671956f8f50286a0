/*
 * Defines AddReachBackWays with an empty body, so calling it changes nothing.
 */
#include "scene/reach.h"

namespace vx::scene {

void AddReachBackWays(SceneContext&) {}

} // namespace vx::scene
