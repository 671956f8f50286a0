#pragma once
// Plays and stops the game's clips by kind, honouring the sound and music switches.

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
    MoveRefused = 12, // the board's "no": a dull knock after the click of a planet that cannot land
};

inline constexpr int kSoundTypeCount = 13;
std::string_view SoundTypeName(SoundType type);
// The type of that name, or -1.
int SoundTypeFromName(std::string_view name);
inline bool IsMusic(SoundType t) {
    return t == SoundType::BackgroundMusic || t == SoundType::FirstScreenMusic;
}

// One clip of the scene: its kind and the audio source (the platform's clip number) that plays it.
struct Sound {
    SoundType soundType = SoundType::TubeClick;
    int sound = 0;
};

class SoundManager : public ComponentOf<SoundManager> {
public:
    std::vector<Sound> soundTable;

    // Takes the run's slot for the sounds, if no other has it.
    void Awake() override;
    void PlaySound(SoundType type, bool isLoop);
    void StopSound(SoundType type);
    // Hands the switches' volumes to the audio device.
    void ApplyVolumes();

private:
    const Sound* Find(SoundType type) const;
};

} // namespace vx
