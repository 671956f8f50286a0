#include "decorations/main_menu_falling_star_animation.h"
#include "context/game_context.h"
#include "engine/ui.h"

namespace vx {

void MainMenuFallingStarAnimation::OnEnable() {
    transform().SetLocalPosition(startPos);
    StartRoutine(Sweep());
}

// Ends when the star is hidden; a sweep already under way is left to its tween.
Routine MainMenuFallingStarAnimation::Sweep() {
    for (;;) {
        // Calm: no star crosses the sky, and none stands still in it either.
        const bool calm = ReducedMotion(*this);
        if (auto* streak = gameObject()->GetComponent<Image>()) streak->SetEnabled(!calm);
        if (!calm) scene().tweens().LocalMove(gameObject(), targetPos, animationSpeed);
        co_await Wait(delayTime);
        transform().SetLocalPosition(startPos);
    }
}

} // namespace vx
