#include "decorations/main_menu_planet_animation_controller.h"
#include "context/game_context.h"

#include <cmath>

namespace vx {

namespace {

// Two turns, as the light keeps its angle: small steps stay exact and the half-angle keeps its sign.
float WrapDegrees(float degrees) {
    return std::fabs(degrees) >= 720 ? std::fmod(degrees, 720.0f) : degrees;
}

} // namespace

void MainMenuPlanetAnimationController::Start() {
    float y = transform().localPosition().y;
    upPosY = y + 40;
    downPosY = y - 40;
}

void MainMenuPlanetAnimationController::Update() {
    if (ReducedMotion(*this)) return; // the planets hold still wherever they are
    Transform& t = transform();
    if (rotateRight) t.SetLocalRotation(WrapDegrees(t.localRotation() - 1));
    if (rotateLeft) t.SetLocalRotation(WrapDegrees(t.localRotation() + 1));
    if (scaleUpAndDown) {
        Vec3 s = t.localScale();
        float k = upAndDownScaleSpeed;
        if (scaleUpControl) {
            t.SetLocalScale({s.x - k, s.y - k, s.z - k});
            if (t.localScale().x < 0.8f) scaleUpControl = false;
        } else {
            t.SetLocalScale({s.x + k, s.y + k, s.z + k});
            if (t.localScale().x > 1.2f) scaleUpControl = true;
        }
    }
    if (upSideAndDownSide) {
        // The step is in world units, the bounds in local ones.
        Vec3 p = t.position();
        if (upSideControl) {
            t.SetPosition({p.x, p.y - upAndDownSpeed, p.z});
            if (t.localPosition().y <= downPosY) upSideControl = false;
        } else {
            t.SetPosition({p.x, p.y + upAndDownSpeed, p.z});
            if (t.localPosition().y >= upPosY) upSideControl = true;
        }
    }
}

} // namespace vx
