#include "decorations/main_menu_light_animation.h"
#include "context/game_context.h"

#include <cmath>

namespace vx {

namespace {

// Kept within two turns: a float of degrees that only grows loses the small step after some hours, and two
// turns, unlike one, leave the rotation's quaternion (half the angle) unchanged for swinging bones below.
float WrapDegrees(float degrees) {
    return std::fabs(degrees) >= 720 ? std::fmod(degrees, 720.0f) : degrees;
}

} // namespace

void MainMenuLightAnimation::Update() {
    if (ReducedMotion(*this)) return; // the light stands where it is
    transform().SetLocalRotation(WrapDegrees(transform().localRotation() + kDegreesPerFrame));
}

} // namespace vx
