#include "widgets/take_gift_button_script.h"

#include "widgets/animation_button_controller.h"

namespace vx {

void TakeGiftButtonScript::OnEnable() {
    StartRoutine(ButtonPulse(scene(), gameObject(), {1.3f, 1.3f, 1.3f}, 1.0, 1.0));
}

void TakeGiftButtonScript::OnDisable() {
    // Tweens outlive visibility; a half-grown button would show so the next time the panel opens.
    scene().tweens().Kill(gameObject());
    transform().SetLocalScale({1, 1, 1});
}

} // namespace vx
