#pragma once
// The settings screen's controller: the four switches, the language arrows, reminders and the feedback mail;
// and the player's own ways to play: relaxed levels, reduced motion, the volumes of sounds and music.

#include <string>
#include <vector>

#include "context/switches.h"
#include "engine/ui.h"
#include "languages/localizer.h"
#include "platform/build_settings.h"
#include "widgets/level_slider.h"

namespace vx {

// The switches it loads, stores and flips are the run's (GameContext::switches).
class SettingsController : public ComponentOf<SettingsController> {
public:
    std::vector<Languages> languageChoices;
    int32_t languageChoice = 0;
    Ref<Text> _currentLanguageText;
    Ref<GameObject> notificationSlider, vibrationSlider, soundsSlider, musicSlider;
    Ref<GameObject> relaxedSlider, reducedMotionSlider;
    // The volume levels' sliders (settings/level_slider.h).
    Ref<LevelSlider> soundsVolumeSlider, musicVolumeSlider;
    Sprite switchOff, switchOn;
    // The first screen: while it shows, the music switch concerns the first screen's music.
    Ref<GameObject> firstScreen;
    bool _musicApplied = false;

    // The feedback address: a setting of the build.
    std::string feedbackAddress = platform::BuildSettings().feedbackAddress;

    void Awake() override;
    void Start() override;
    void Update() override;
    // "Notification", "Vibration", "Sounds", "Music", "Relaxed" or "ReducedMotion": flips it, shows and
    // stores it.
    void ToggleSetting(const std::string& buttonName);
    // "SoundsVolume" or "MusicVolume", 0 to 100: heard at once, and stored once the player is done with it
    // (let go of the slider, or a key).
    void ChangeVolume(const std::string& key, int percent, bool done);
    // Reduced motion follows the system's wish until the player sets it here.
    bool motionChosen() const { return _motionChosen; }
    void ChangeLanguageRightSide();
    void ChangeLanguageLeftSide();
    void CreateNotification();
    void ScheduleReminders();
    Routine KeepRemindersScheduled();
    void OpenFeedbackMail();
    // Relaxed, calm motion and the volumes as the store holds them (after progress taken from a code).
    void LoadOwnSwitches();
    static std::string EscapeForMail(const std::string& url);

private:
    void LoadSwitches();
    void ShowSwitch(GameObject* knob, bool on);
    void FollowSystemMotion();
    void ChangeLanguageBy(int step);
    RoutineHandle _notificationControl;
    bool _missingNotificationsLogged = false;
    bool _motionChosen = false;
    float _sinceSystemAsked = 0;
};

} // namespace vx
