#include "settings/settings_controller.h"

#include "platform/service_log.h"

namespace vx {

bool SettingsController::canNotification = false;
bool SettingsController::canVibration = false;
bool SettingsController::canSounds = false;
bool SettingsController::canMusic = false;
Ref<SettingsController> SettingsController::_instance;

void SettingsController::ResetStatics() {
    canNotification = canVibration = canSounds = canMusic = false;
    _instance = nullptr;
}

void SettingsController::Awake() {
    if (!_instance) _instance = this;
}

void SettingsController::CreateNotification() { ServiceLog::Record("settings", "CreateNotification"); }

} // namespace vx
