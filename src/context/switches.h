#pragma once
// The four switches of the settings page, as class-level flags that the sound, the haptics and the reminders
// read without knowing the page: the settings controller owns and stores them.

namespace vx {

struct SettingSwitches {
    static bool canNotification, canVibration, canSounds, canMusic;
};

} // namespace vx
