#include "settings/settings_controller.h"

#include <cstdio>

#include "core/game_manager.h"
#include "platform/log.h"
#include "platform/service_log.h"
#include "platform/services.h"
#include "progress/ui_manager.h"
#include "settings/sound_manager.h"
#include "settings/vibrator_manager.h"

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
    CheckSettings();
}

void SettingsController::Start() {
    if (LanguageScript* ls = LanguageScript::GetInstance()) _selectedLanguageIndex = ls->_currentLanguageNumber;
}

void SettingsController::CheckSettings() {
    platform::KeyValueStore& store = platform::Services::Store();
    if (store.GetInt("Notification") == 0) {
        for (const char* key : {"Notification", "Vibration", "Sounds", "Music"}) store.SetInt(key, 1);
    }
    canNotification = store.GetInt("Notification") != 1;
    canVibration = store.GetInt("Vibration") != 1;
    canSounds = store.GetInt("Sounds") != 1;
    canMusic = store.GetInt("Music") != 1;
    for (const char* key : {"Notification", "Vibration", "Sounds", "Music"}) ChangeSettingByValue(key);
}

void SettingsController::ChangeSettingByValue(const std::string& buttonName) {
    bool* flag = nullptr;
    Ref<GameObject>* knob = nullptr;
    if (buttonName == "Notification") flag = &canNotification, knob = &notificationSlider;
    else if (buttonName == "Vibration") flag = &canVibration, knob = &vibrationSlider;
    else if (buttonName == "Sounds") flag = &canSounds, knob = &soundsSlider;
    else if (buttonName == "Music") flag = &canMusic, knob = &musicSlider;
    if (flag) {
        *flag = !*flag;
        bool on = *flag;
        if (GameObject* k = knob->get()) {
            k->transform().SetLocalPosition({on ? 32.0f : -27.0f, 0, 0});
            if (Transform* p = k->transform().parent())
                if (auto* img = p->gameObject()->GetComponent<Image>()) img->sprite = on ? _openImage : _closeImage;
        }
        platform::Services::Store().SetInt(buttonName, on ? 1 : 2);
        if (buttonName == "Vibration") VibratorManager::_canVibrate = canVibration;
        if (buttonName == "Music") {
            GameManager* gm = GameManager::GetInstance();
            UIManager* ui = gm ? gm->uiManager.get() : nullptr;
            GameObject* first = ui ? ui->firstScreen.get() : nullptr;
            SoundType music = first && first->activeInHierarchy() ? SoundType::FirstScreenMusic : SoundType::BackgroundMusic;
            SoundManager* sm = SoundManager::GetInstance();
            if (!on) {
                if (_firstLogin && sm) sm->StopSound(music);
            } else if (sm) {
                sm->PlaySound(music, true);
            }
            _firstLogin = true;
        }
    }
    if (LanguageScript* ls = LanguageScript::GetInstance()) {
        if (Text* t = _currentLanguageText.get()) t->text = ls->GetWord(ls->_currentLanguageNumber, 0);
        _selectedLanguageIndex = ls->_currentLanguageNumber;
    }
}

void SettingsController::ChangeLanguageBy(int step) {
    if (_languages.empty()) return;
    int n = static_cast<int>(_languages.size());
    int index = ((_selectedLanguageIndex + step) % n + n) % n;
    _selectedLanguageIndex = index;
    Languages chosen = _languages[static_cast<std::size_t>(index)];
    if (LanguageScript* ls = LanguageScript::GetInstance()) ls->ChangeLanguage(chosen);
    if (Text* t = _currentLanguageText.get()) t->text = std::string(LanguagesName(chosen));
    if (canNotification) SendNotificationAndroid();
}

void SettingsController::ChangeLanguageRightSide() { ChangeLanguageBy(1); }
void SettingsController::ChangeLanguageLeftSide() { ChangeLanguageBy(-1); }

void SettingsController::CreateNotification() {
    if (!canNotification) return;
    ServiceLog::Record("notifications", "RegisterChannel", {"Vexilor"});
    StartRoutine(NotificationControl());
    SendNotificationAndroid();
}

Routine SettingsController::NotificationControl() {
    for (;;) {
        co_await Wait(40);
        SendNotificationAndroid();
    }
}

void SettingsController::SendNotificationAndroid() {
    LanguageScript* ls = LanguageScript::GetInstance();
    std::string first = ls ? ls->GetWord(ls->_currentLanguageNumber, 23) : std::string();
    std::string second = ls ? ls->GetWord(ls->_currentLanguageNumber, 24) : std::string();
    ServiceLog::Record("notifications", "Reschedule", {first, second});
}

std::string SettingsController::MyEscapeURL(const std::string& url) {
    std::string out;
    for (unsigned char c : url) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '*') {
            out.push_back(static_cast<char>(c));
        } else if (c == ' ') {
            out += "%20"; // written as "+" by form escaping, then every "+" becomes %20
        } else {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    return out;
}

void SettingsController::onFeedbackClick() {
    platform::Device* d = platform::Services::Current().device;
    std::string platformName = d ? d->PlatformName() : std::string();
    std::string id = d ? d->ApplicationId() + " = " + d->ApplicationVersion() : std::string();
    std::string body = "Feedback:\n\n\nPlatform: " + platformName + "\nIdentifier: " + id;
    std::string url = "mailto:" + feedbackAddress + "?subject=" + MyEscapeURL("User Feedback") +
                      "&body=" + MyEscapeURL(body);
    if (!d || !d->OpenUrl(url)) Log::Info("settings: could not open the mail link");
}

} // namespace vx
