#pragma once
// Reward motion: coins flying to the gold counter, the "+N" time label, the late next-level button, and the
// highlights of the extra-time and extra-rocket buttons.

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
    void ShowNextButtonAnimation();
    void PlayTimeAnimation(int increaseTime);
    void PlayTubeButtonAnimation();
    void StopTubeButtonAnimation();
    void PlayTimeButtonAnimation();
    void StopTimeButtonAnimation();

private:
    Routine GoldFly();
    Routine RemoveCoin(Ref<GameObject> coin);
    Routine RevealNextButton();
    Routine TimeIncrease(int increaseTime);
    RoutineHandle _timeIncreaseRoutine;
};

} // namespace vx
