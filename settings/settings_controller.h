#pragma once
// The settings screen's controller: the four switches, language arrows, reminders and feedback mail.

#include "engine/scene.h"

namespace vx {

class SettingsController : public ComponentOf<SettingsController> {
public:
    static bool canNotification, canVibration, canSounds, canMusic;
    static SettingsController* GetInstance() { return _instance.get(); }
    static void ResetStatics();

    void Awake() override;
    void CreateNotification();

private:
    static Ref<SettingsController> _instance;
};

} // namespace vx
