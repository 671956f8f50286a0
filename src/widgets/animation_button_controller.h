#pragma once
// A highlight that pulses its button while the highlight is shown.

#include "engine/scene.h"

namespace vx {

// The pulse the button animations share, until its owner is hidden: grow to `scaleUp` with a tween of
// `tweenLength`, hold `hold`, shrink back to (1, 1, 1) with a tween of `tweenLength`, hold `hold`. With
// `shrinkFirst` it begins with the shrink, from wherever the target stands.
Routine ButtonPulse(Scene& scene, Ref<GameObject> target, Vec3 scaleUp, double tweenLength, double hold,
                    bool shrinkFirst = false);

// Several highlights may share a button (the extra-rocket hint and the dead-end glow): one pulses it at a
// time. When that one hides while another is shown, the other carries on from where the button stands; when
// the last one hides, the button's tweens stop and it is put back at (1, 1, 1).
class AnimationButtonController : public ComponentOf<AnimationButtonController> {
public:
    Ref<GameObject> pulsedButton;

    void OnEnable() override;
    void OnDisable() override;

private:
    void Pulse(bool shrinkFirst);
};

} // namespace vx
