/*
 * Turns moments of play into single haptic patterns. The functions outside the unnamed namespace
 * differ only in the entry point's name and the pattern they hand to Play, which checks the
 * vibration switch, writes the service log and then drives the device. Nothing is kept between
 * calls, so whoever calls LevelWon counts the beats.
 */
#include "sound/haptic_feedback.h"

#include <string>

#include "context/game_context.h"
#include "platform/haptics.h"
#include "platform/service_log.h"

namespace vx::haptics {
namespace {

void Play(const GameContext& context, const char* entryPoint, platform::HapticPattern pattern) {
    if (!context.switches.canVibration) return;
    ServiceLog::Record("haptic", entryPoint, {std::string(platform::HapticPatternName(pattern))});
    // The record is already written here, so a run without a haptics service still logs the
    // moment.
    if (platform::Haptics* h = context.services.haptics) h->Play(pattern);
}

} // namespace

void PauseButton(const GameContext& context) {
    Play(context, "InGameUI.PauseButtonVibration", platform::HapticPattern::Selection);
}

void RocketLaunched(const GameContext& context) {
    Play(context, "GeneralInGame.LevelUp", platform::HapticPattern::Success);
}

void PlanetLifted(const GameContext& context) {
    Play(context, "GeneralInGame.LiftVibration", platform::HapticPattern::Selection);
}

void PlanetDropped(const GameContext& context) {
    Play(context, "GeneralInGame.DropVibration", platform::HapticPattern::LightImpact);
}

void MoveRefused(const GameContext& context) {
    Play(context, "GeneralInGame.FailureVibration", platform::HapticPattern::Failure);
}

void LevelWon(const GameContext& context, int beat) {
    constexpr platform::HapticPattern kBeats[kWinBeats] = {
        platform::HapticPattern::HeavyImpact, platform::HapticPattern::MediumImpact,
        platform::HapticPattern::LightImpact, platform::HapticPattern::Success};
    // Beats 0 to 3 have a pattern; any other would index outside the table, so it neither plays
    // nor records.
    if (beat < 0 || beat >= kWinBeats) return;
    Play(context, "FinishScreen.WinVibration", kBeats[beat]);
}

} // namespace vx::haptics
