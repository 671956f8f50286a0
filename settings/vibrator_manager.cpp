#include "settings/vibrator_manager.h"

#include <string>

#include "platform/service_log.h"

namespace vx {

bool VibratorManager::_canVibrate = false;

namespace {

const char* PatternName(HapticPattern p) {
    switch (p) {
    case HapticPattern::Selection: return "Selection";
    case HapticPattern::Success: return "Success";
    case HapticPattern::Failure: return "Failure";
    case HapticPattern::LightImpact: return "LightImpact";
    case HapticPattern::MediumImpact: return "MediumImpact";
    case HapticPattern::HeavyImpact: return "HeavyImpact";
    }
    return "?";
}

void Play(const char* entryPoint, HapticPattern pattern) {
    if (!VibratorManager::_canVibrate) return;
    ServiceLog::Record("haptic", entryPoint, {PatternName(pattern)});
}

} // namespace

void VibratorManager::MenuUI::PlayButtonVibration() { Play("MenuUI.PlayButtonVibration", HapticPattern::Selection); }
void VibratorManager::InGameUI::PauseButtonVibration() { Play("InGameUI.PauseButtonVibration", HapticPattern::Selection); }
void VibratorManager::InGameUI::ReviveButtonVibration() { Play("InGameUI.ReviveButtonVibration", HapticPattern::Success); }
void VibratorManager::InGameUI::FinishGameButtonVibration() {
    Play("InGameUI.FinishGameButtonVibration", HapticPattern::MediumImpact);
}
void VibratorManager::PauseMenu::RetryButtonVibration() { Play("PauseMenu.RetryButtonVibration", HapticPattern::Selection); }
void VibratorManager::PauseMenu::ContinueButtonVibration() {
    Play("PauseMenu.ContinueButtonVibration", HapticPattern::Success);
}
void VibratorManager::PauseMenu::HowToPlayButtonVibration() {
    Play("PauseMenu.HowToPlayButtonVibration", HapticPattern::Success);
}
void VibratorManager::PauseMenu::ExitButtonVibration() { Play("PauseMenu.ExitButtonVibration", HapticPattern::Selection); }
void VibratorManager::FinishScreen::RestartButtonVibration() {
    Play("FinishScreen.RestartButtonVibration", HapticPattern::MediumImpact);
}
void VibratorManager::FinishScreen::CloseButtonVibration() {
    Play("FinishScreen.CloseButtonVibration", HapticPattern::MediumImpact);
}
void VibratorManager::GeneralInGame::LastSecondsVibration() {
    Play("GeneralInGame.LastSecondsVibration", HapticPattern::HeavyImpact);
}
void VibratorManager::GeneralInGame::TabVibration() { Play("GeneralInGame.TabVibration", HapticPattern::Success); }
void VibratorManager::GeneralInGame::FailureVibration() { Play("GeneralInGame.FailureVibration", HapticPattern::Failure); }
void VibratorManager::GeneralInGame::GameOver() { Play("GeneralInGame.GameOver", HapticPattern::Failure); }
void VibratorManager::GeneralInGame::LevelUp() { Play("GeneralInGame.LevelUp", HapticPattern::Success); }
void VibratorManager::Converter::Swap() { Play("Converter.Swap", HapticPattern::LightImpact); }

} // namespace vx
