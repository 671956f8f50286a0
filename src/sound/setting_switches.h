#pragma once
// The switches of the settings page, as class-level flags that the sound, the haptics, the reminders and the
// board's motion read without knowing the page: the settings controller owns and stores them.

namespace vx {

struct SettingSwitches {
    static bool canNotification, canVibration, canSounds, canMusic;
    // Less motion: no shake, no confetti or particles, no turning light, panels that fade instead of
    // growing, drops short and direct. Off unless the player asks for it.
    static bool reducedMotion;
};

} // namespace vx
