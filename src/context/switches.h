#pragma once
// The switches of the settings page, which the sound, the haptics, the reminders, the level's clock and every
// motion read without knowing the page: the settings controller loads, stores and flips them.

namespace vx {

struct Switches {
    bool canNotification = false;
    bool canVibration = false;
    bool canSounds = false;
    bool canMusic = false;
    // The player's own ways to play, all off unless chosen: levels without a clock, and calm motion (no
    // shaking, particles or swinging, panels fading in, short and direct drops).
    bool relaxed = false;
    bool reducedMotion = false;
    // The levels of the sounds and of the music, 0 to 100; a switch that is off silences its kind whatever
    // its level.
    int soundsVolume = 100;
    int musicVolume = 100;
};

} // namespace vx
