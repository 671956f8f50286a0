#include "widgets/animation_button_controller.h"

#include "platform/log.h"

namespace vx {

Routine ButtonPulse(Scene& scene, Ref<GameObject> target, Vec3 scaleUp, double tweenLength, double hold) {
    const auto length = static_cast<float>(tweenLength);
    for (;;) {
        if (!target) co_return;
        scene.tweens().Scale(target.get(), scaleUp, length);
        co_await Wait(tweenLength); // the tween runs its length before the hold
        co_await Wait(hold);
        if (!target) co_return;
        scene.tweens().Scale(target.get(), {1, 1, 1}, length);
        co_await Wait(tweenLength);
        co_await Wait(hold);
    }
}

void AnimationButtonController::OnEnable() {
    if (!_button) {
        Log::Error("animation: " + gameObject()->name() + " has no button to pulse");
        return;
    }
    StartRoutine(ButtonPulse(scene(), _button, {1.1f, 1.1f, 1}, 0.3, 0.3));
}

void AnimationButtonController::OnDisable() {
    // The pulse's tweens are not tied to this object's visibility: stop them here, so the button rests at
    // size.
    GameObject* button = _button.get();
    if (!button) return;
    scene().tweens().Kill(button);
    button->transform().SetLocalScale({1, 1, 1});
}

} // namespace vx
