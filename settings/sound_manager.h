#pragma once
// Plays and stops the game's clips by kind.

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/scene.h"

namespace vx {

enum class SoundType : int32_t {
    TubeClick = 0,
    TubeSecondClick = 1,
    TubeCompletedRocketHead = 2,
    TubeCompletedLaunch = 3,
    BackgroundMusic = 4,
    FirstScreenMusic = 5,
    LastSecondsSound = 6,
    GetExtraTimeSound = 7,
    FailGame = 8,
    WinSound = 9,
    ChestOpenSound = 10,
    CoinSound = 11,
};

inline constexpr int kSoundTypeCount = 12;
std::string_view SoundTypeName(SoundType type);
// The type of that name, or -1.
int SoundTypeFromName(std::string_view name);

class SoundManager : public ComponentOf<SoundManager> {
public:
    static SoundManager* GetInstance() { return _instance.get(); }
    static void ResetStatics() { _instance = nullptr; }

    void Awake() override;
    void PlaySound(SoundType type, bool isLoop);
    void StopSound(SoundType type);

private:
    static Ref<SoundManager> _instance;
};

} // namespace vx
