#pragma once
// The four switches of the settings page, which the sound, the haptics and the reminders read without knowing
// the page: the settings controller loads, stores and flips them.

namespace vx {

struct Switches {
    bool canNotification = false;
    bool canVibration = false;
    bool canSounds = false;
    bool canMusic = false;
};

} // namespace vx
