#pragma once
// A highlight that pulses its button while the highlight is shown.

#include "engine/scene.h"

namespace vx {

// The pulse the button animations share, until its owner is hidden: grow to `scaleUp` with a tween of
// `tweenLength`, hold `hold`, shrink back to (1, 1, 1) with a tween of `tweenLength`, hold `hold`.
Routine ButtonPulse(Scene& scene, Ref<GameObject> target, Vec3 scaleUp, double tweenLength, double hold);

class AnimationButtonController : public ComponentOf<AnimationButtonController> {
public:
    Ref<GameObject> _button;

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace vx
