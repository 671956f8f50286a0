#pragma once
// Reward motion: coins flying to the gold counter, the "+N" time label, and the highlights of the extra-time
// and extra-rocket buttons.

#include "engine/ui.h"

namespace vx {

class AnimationController : public ComponentOf<AnimationController> {
public:
    Ref<GameObject> _gold;
    Ref<GameObject> _goldImage;
    Ref<Text> _timeIncreaseText;
    Ref<GameObject> _tubeButton;
    bool tubeButtonAnimationPlaying = false;
    Ref<GameObject> _timeButton;
    bool timeButtonAnimationPlaying = false;

    void Awake() override;
    void PlayGoldAnimation();
    void PlayTimeAnimation(int increaseTime);
    void PlayTubeButtonAnimation();
    void StopTubeButtonAnimation();
    void PlayTimeButtonAnimation();
    void StopTimeButtonAnimation();

private:
    Routine GoldFly();
    Routine RemoveCoin(Ref<GameObject> coin);
    Routine TimeIncrease(int increaseTime);
    RoutineHandle _timeIncreaseRoutine;
};

} // namespace vx
