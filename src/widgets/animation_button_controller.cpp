#include "widgets/animation_button_controller.h"

#include <algorithm>
#include <vector>

#include "context/game_context.h"
#include "platform/log.h"

namespace vx {
namespace {

// On a pulsed button: the highlights shown for it, the one pulsing it first.
class PulseHolders : public ComponentOf<PulseHolders> {
public:
    std::vector<Ref<AnimationButtonController>> shown;

    void Prune() {
        std::erase_if(shown, [](const Ref<AnimationButtonController>& h) {
            AnimationButtonController* c = h.get();
            return !c || !c->isActiveAndEnabled();
        });
    }
};

} // namespace

Routine ButtonPulse(Scene& scene, Ref<GameObject> target, Vec3 scaleUp, double tweenLength, double hold,
                    bool shrinkFirst) {
    const auto length = static_cast<float>(tweenLength);
    for (bool first = true;; first = false) {
        // Calm, the button keeps its size (its highlight still shows), and pulses again once motion is back.
        while (target && ReducedMotion(scene)) {
            scene.tweens().Kill(target.get());
            target->transform().SetLocalScale({1, 1, 1});
            first = false;
            co_await Wait(hold + tweenLength);
        }
        if (!first || !shrinkFirst) {
            if (!target) co_return;
            scene.tweens().Scale(target.get(), scaleUp, length);
            co_await Wait(tweenLength); // the tween runs its length before the hold
            co_await Wait(hold);
        }
        if (!target) co_return;
        scene.tweens().Scale(target.get(), {1, 1, 1}, length);
        co_await Wait(tweenLength);
        co_await Wait(hold);
    }
}

void AnimationButtonController::Pulse(bool shrinkFirst) {
    StartRoutine(ButtonPulse(scene(), pulsedButton, {1.1f, 1.1f, 1}, 0.3, 0.3, shrinkFirst));
}

void AnimationButtonController::OnEnable() {
    GameObject* button = pulsedButton.get();
    if (!button) {
        Log::Error("animation: " + gameObject()->name() + " has no button to pulse");
        return;
    }
    auto* holders = button->GetComponent<PulseHolders>();
    if (!holders) holders = button->AddComponent<PulseHolders>();
    holders->Prune();
    holders->shown.push_back(this);
    if (holders->shown.size() == 1) Pulse(false);
}

void AnimationButtonController::OnDisable() {
    GameObject* button = pulsedButton.get();
    if (!button || scene().tearingDown()) return;
    auto* holders = button->GetComponent<PulseHolders>();
    const bool pulsing = !holders || holders->shown.empty() || holders->shown.front().get() == this;
    if (holders) holders->Prune();
    if (!pulsing) return;
    // The pulse's tweens are not tied to this object's visibility: stop them here.
    scene().tweens().Kill(button);
    if (holders && !holders->shown.empty()) {
        holders->shown.front()->Pulse(true);
        return;
    }
    button->transform().SetLocalScale({1, 1, 1});
}

} // namespace vx
