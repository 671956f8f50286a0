#include "sound/haptic_feedback.h"
#include "registry/game_manager.h"

#include <string>

#include <algorithm>
#include <cmath>

#include "platform/service_log.h"
#include "platform/services.h"

namespace vx {

bool VibratorManager::_canVibrate = false;
int32_t VibratorManager::Timer::_oldTimer = 0;

namespace {

void Play(const char* entryPoint, HapticPattern pattern) {
    if (!VibratorManager::_canVibrate) return;
    ServiceLog::Record("haptic", entryPoint, {std::string(platform::HapticPatternName(pattern))});
    if (platform::Haptics* h = GameManager::Platform().haptics) h->Play(pattern);
}

} // namespace

void VibratorManager::MenuUI::PlayButtonVibration() {
    Play("MenuUI.PlayButtonVibration", HapticPattern::Selection);
}
void VibratorManager::InGameUI::PauseButtonVibration() {
    Play("InGameUI.PauseButtonVibration", HapticPattern::Selection);
}
void VibratorManager::InGameUI::ReviveButtonVibration() {
    Play("InGameUI.ReviveButtonVibration", HapticPattern::Success);
}
void VibratorManager::InGameUI::FinishGameButtonVibration() {
    Play("InGameUI.FinishGameButtonVibration", HapticPattern::MediumImpact);
}
void VibratorManager::PauseMenu::RetryButtonVibration() {
    Play("PauseMenu.RetryButtonVibration", HapticPattern::Selection);
}
void VibratorManager::PauseMenu::ContinueButtonVibration() {
    Play("PauseMenu.ContinueButtonVibration", HapticPattern::Success);
}
void VibratorManager::PauseMenu::HowToPlayButtonVibration() {
    Play("PauseMenu.HowToPlayButtonVibration", HapticPattern::Success);
}
void VibratorManager::PauseMenu::ExitButtonVibration() {
    Play("PauseMenu.ExitButtonVibration", HapticPattern::Selection);
}
void VibratorManager::FinishScreen::RestartButtonVibration() {
    Play("FinishScreen.RestartButtonVibration", HapticPattern::MediumImpact);
}
void VibratorManager::FinishScreen::CloseButtonVibration() {
    Play("FinishScreen.CloseButtonVibration", HapticPattern::MediumImpact);
}
void VibratorManager::GeneralInGame::LastSecondsVibration() {
    Play("GeneralInGame.LastSecondsVibration", HapticPattern::HeavyImpact);
}
void VibratorManager::GeneralInGame::TabVibration() {
    Play("GeneralInGame.TabVibration", HapticPattern::Success);
}
void VibratorManager::GeneralInGame::FailureVibration() {
    Play("GeneralInGame.FailureVibration", HapticPattern::Failure);
}
void VibratorManager::GeneralInGame::GameOver() {
    Play("GeneralInGame.GameOver", HapticPattern::Failure);
}
void VibratorManager::GeneralInGame::LevelUp() {
    Play("GeneralInGame.LevelUp", HapticPattern::Success);
}
void VibratorManager::Converter::Swap() {
    Play("Converter.Swap", HapticPattern::LightImpact);
}

void VibratorManager::Timer::CountDown(float timer, Image* timerImage) {
    if (!std::isfinite(timer)) return;
    const auto secs = static_cast<int32_t>(std::floor(std::clamp(timer, -1e9f, 1e9f)));
    if (timerImage) timerImage->color = timer > 10 ? defaultColor : falseColor;
    switch (secs) {
    case 10:
    case 3:
    case 2:
    case 1:
        if (_oldTimer != secs) GeneralInGame::LastSecondsVibration();
        break;
    case 0:
        if (_oldTimer != 0) {
            GeneralInGame::LastSecondsVibration();
            if (timerImage) timerImage->color = defaultColor;
        }
        break;
    default:
        break;
    }
    _oldTimer = secs;
}

} // namespace vx
