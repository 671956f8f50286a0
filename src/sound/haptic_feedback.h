#pragma once
// Haptic feedback where the hand is: each moment plays one pattern when the vibration switch is on, and is
// recorded under its entry point's name ("expect haptic InGameUI.PauseButtonVibration" in a script).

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
    // Light ticks under the finger: a planet lifted, a planet set down (landed, or put back).
    static void PlanetLifted();
    static void PlanetDropped();
    // A firm "no": the planet cannot land there.
    static void MoveRefused();
    // The beats of a won level, in their order: a rumble dying away as the last rocket lifts off (three
    // beats), then the title landing.
    static constexpr int kWinBeats = 4;
    static void LevelWon(int beat);
};

} // namespace vx
