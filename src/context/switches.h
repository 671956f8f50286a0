#pragma once
// The switches of the settings page, which the sound, the haptics, the reminders and the board's motion read
// without knowing the page: the settings controller loads, stores and flips them.

namespace vx {

struct Switches {
    bool canNotification = false;
    bool canVibration = false;
    bool canSounds = false;
    bool canMusic = false;
    // Less motion: no shake, no confetti or particles, no turning light, panels that fade instead of
    // growing, drops short and direct. Off unless the player asks for it.
    bool reducedMotion = false;
};

} // namespace vx
