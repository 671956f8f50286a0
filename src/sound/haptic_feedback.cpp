#include "sound/haptic_feedback.h"
#include "registry/game_manager.h"

#include <string>

#include "platform/service_log.h"
#include "platform/services.h"

namespace vx {

bool HapticFeedback::_canVibrate = false;

namespace {

void Play(const char* entryPoint, platform::HapticPattern pattern) {
    if (!HapticFeedback::_canVibrate) return;
    ServiceLog::Record("haptic", entryPoint, {std::string(platform::HapticPatternName(pattern))});
    if (platform::Haptics* h = GameManager::Platform().haptics) h->Play(pattern);
}

} // namespace

void HapticFeedback::PauseButton() {
    Play("InGameUI.PauseButtonVibration", platform::HapticPattern::Selection);
}

void HapticFeedback::RocketLaunched() {
    Play("GeneralInGame.LevelUp", platform::HapticPattern::Success);
}

void HapticFeedback::PlanetLifted() {
    Play("GeneralInGame.LiftVibration", platform::HapticPattern::Selection);
}

void HapticFeedback::PlanetDropped() {
    Play("GeneralInGame.DropVibration", platform::HapticPattern::LightImpact);
}

void HapticFeedback::MoveRefused() {
    Play("GeneralInGame.FailureVibration", platform::HapticPattern::Failure);
}

void HapticFeedback::LevelWon(int beat) {
    constexpr platform::HapticPattern kBeats[kWinBeats] = {
        platform::HapticPattern::HeavyImpact, platform::HapticPattern::MediumImpact,
        platform::HapticPattern::LightImpact, platform::HapticPattern::Success};
    if (beat < 0 || beat >= kWinBeats) return;
    Play("FinishScreen.WinVibration", kBeats[beat]);
}

} // namespace vx
