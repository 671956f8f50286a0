#pragma once
// Haptic feedback: static entry points grouped by the screen they serve, each playing one pattern.

#include <cstdint>

#include "engine/ui.h"
#include "platform/haptics.h"

namespace vx {

using platform::HapticPattern;

class VibratorManager {
public:
    static bool _canVibrate;
    static void ResetStatics() {
        _canVibrate = false;
        Timer::_oldTimer = 0;
    }

    struct MenuUI {
        static void PlayButtonVibration();
    };
    struct InGameUI {
        static void PauseButtonVibration();
        static void ReviveButtonVibration();
        static void FinishGameButtonVibration();
    };
    struct PauseMenu {
        static void RetryButtonVibration();
        static void ContinueButtonVibration();
        static void HowToPlayButtonVibration();
        static void ExitButtonVibration();
    };
    struct FinishScreen {
        static void RestartButtonVibration();
        static void CloseButtonVibration();
    };
    struct GeneralInGame {
        static void LastSecondsVibration();
        static void TabVibration();
        static void FailureVibration();
        static void GameOver();
        static void LevelUp();
    };
    struct Converter {
        static void Swap();
    };
    // Colours a timer image and buzzes on the last seconds of a countdown.
    struct Timer {
        static int32_t _oldTimer; // the whole second of the previous call
        static constexpr Color defaultColor = Color::Hex(0xf3c151);
        static constexpr Color falseColor = Color::Hex(0xff5a34);
        static void CountDown(float timer, Image* timerImage);
    };
};

} // namespace vx
