#include "decorations/main_menu_falling_star_animation.h"

namespace vx {

void MainMenuFallingStarAnimation::OnEnable() {
    transform().SetLocalPosition(startPos);
    StartRoutine(Sweep());
}

// Ends when the star is hidden; a sweep already under way is left to its tween.
Routine MainMenuFallingStarAnimation::Sweep() {
    for (;;) {
        scene().tweens().LocalMove(gameObject(), targetPos, animationSpeed);
        co_await Wait(delayTime);
        transform().SetLocalPosition(startPos);
    }
}

} // namespace vx
