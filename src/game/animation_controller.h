#pragma once
// Reward motion: coins flying to the gold counter, the "+N" time label, and the highlights of the extra-time
// and extra-rocket buttons.

#include "engine/ui.h"

namespace vx {

class AnimationController : public ComponentOf<AnimationController> {
public:
    Ref<GameObject> flyingCoin;
    Ref<GameObject> _goldImage;
    Ref<Text> timeIncreaseText;
    Ref<GameObject> extraRocketButton;
    bool rocketButtonPulsing = false;
    Ref<GameObject> extraTimeButton;
    bool timeButtonAnimationPlaying = false;

    void Awake() override;
    void PlayGoldAnimation();
    void PlayTimeAnimation(int increaseTime);
    void PulseRocketButton();
    void StopRocketButtonPulse();
    void PlayTimeButtonAnimation();
    void StopTimeButtonAnimation();

private:
    Routine GoldFly();
    Routine RemoveCoin(Ref<GameObject> coin);
    Routine TimeIncrease(int increaseTime);
    RoutineHandle _timeIncreaseRoutine;
};

} // namespace vx
