#pragma once
// Haptic feedback: the two moments the game buzzes, each playing one pattern when the vibration switch is on.
// Each is recorded under the name the scripts expect ("expect haptic InGameUI.PauseButtonVibration").

#include "platform/haptics.h"

namespace vx {

class HapticFeedback {
public:
    static bool _canVibrate;
    static void ResetStatics() { _canVibrate = false; }

    // A press that pauses or restarts a level.
    static void PauseButton();
    // A rocket completed and launched.
    static void RocketLaunched();
};

} // namespace vx
