#pragma once
// The settings screen's controller: the four switches, the language arrows, reminders and the feedback mail.

#include <string>
#include <vector>

#include "context/switches.h"
#include "engine/ui.h"
#include "languages/localizer.h"
#include "platform/build_settings.h"

namespace vx {

// The switches it loads, stores and flips are the run's (GameContext::switches).
class SettingsController : public ComponentOf<SettingsController> {
public:
    std::vector<Languages> languageChoices;
    int32_t languageChoice = 0;
    Ref<Text> _currentLanguageText;
    Ref<GameObject> notificationSlider, vibrationSlider, soundsSlider, musicSlider;
    Sprite switchOff, switchOn;
    // The first screen: while it shows, the music switch concerns the first screen's music.
    Ref<GameObject> firstScreen;
    bool _musicApplied = false;

    // The feedback address: a setting of the build.
    std::string feedbackAddress = platform::BuildSettings().feedbackAddress;

    void Awake() override;
    void Start() override;
    void ToggleSetting(const std::string& buttonName);
    void ChangeLanguageRightSide();
    void ChangeLanguageLeftSide();
    void CreateNotification();
    void ScheduleReminders();
    Routine KeepRemindersScheduled();
    void OpenFeedbackMail();
    static std::string EscapeForMail(const std::string& url);

private:
    void LoadSwitches();
    void ChangeLanguageBy(int step);
    RoutineHandle _notificationControl;
    bool _missingNotificationsLogged = false;
};

} // namespace vx
