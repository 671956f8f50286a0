#pragma once
// Haptic feedback: static entry points grouped by the screen they serve, each playing one pattern.

namespace vx {

enum class HapticPattern { Selection, Success, Failure, LightImpact, MediumImpact, HeavyImpact };

class VibratorManager {
public:
    static bool _canVibrate;
    static void ResetStatics() { _canVibrate = false; }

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
};

} // namespace vx
