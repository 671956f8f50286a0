/*
 * Plays and stops clips by kind and sets the two volumes through the context's audio service. A
 * play request passes its switch, then looks up the clip number in the scene's table, then is
 * logged, and last reaches the device, which may be absent.
 */
#include "sound/sound_manager.h"

#include <algorithm>
#include <tuple>

#include "context/game_context.h"
#include "platform/service_log.h"
#include "platform/services.h"

namespace vx {

namespace {
// Indexed by the enum's value, so the order here must follow SoundType: a new kind needs its name
// at the same place and a higher kSoundTypeCount.
constexpr std::string_view kSoundNames[kSoundTypeCount] = {
    "TubeClick",       "TubeSecondClick",  "TubeCompletedRocketHead", "TubeCompletedLaunch",
    "BackgroundMusic", "FirstScreenMusic", "LastSecondsSound",        "GetExtraTimeSound",
    "FailGame",        "WinSound",         "ChestOpenSound",          "CoinSound",
    "MoveRefused"};
} // namespace

std::string_view SoundTypeName(SoundType type) {
    auto i = static_cast<int>(type);
    return i >= 0 && i < kSoundTypeCount ? kSoundNames[i] : std::string_view("?");
}

int SoundTypeFromName(std::string_view name) {
    for (int i = 0; i < kSoundTypeCount; ++i)
        if (kSoundNames[i] == name) return i;
    return -1;
}

void SoundManager::Awake() {
    GameContext& context = ContextOf(*this);
    // The first manager to wake keeps the slot; a later one leaves it alone.
    if (!context.sounds) context.sounds = this;
}

const Sound* SoundManager::Find(SoundType type) const {
    // With two entries of one kind, the first in the table wins.
    for (const Sound& s : soundTable)
        if (s.soundType == type) return &s;
    return nullptr;
}

void SoundManager::PlaySound(SoundType type, bool isLoop) {
    const Switches& switches = ContextOf(*this).switches;
    bool allowed = IsMusic(type) ? switches.canMusic : switches.canSounds;
    if (!allowed) return;
    const Sound* s = Find(type);
    // A kind without a clip in this scene is neither played nor recorded.
    if (!s) return;
    ServiceLog::Record("sound", SoundTypeName(type), {isLoop ? "loop" : "once"});
    if (platform::Audio* audio = ContextOf(*this).services.audio) audio->Play(s->sound, isLoop);
}

void SoundManager::ApplyVolumes() {
    const Switches& switches = ContextOf(*this).switches;
    platform::Audio* audio = ContextOf(*this).services.audio;
    for (auto [group, name, percent] :
         {std::tuple{platform::AudioGroup::Effects, "Sounds", switches.soundsVolume},
          std::tuple{platform::AudioGroup::Music, "Music", switches.musicVolume}}) {
        // A stored 130 counts as 100 and reaches the device as 1.0; 35 becomes 0.35.
        const int level = std::clamp(percent, 0, 100);
        ServiceLog::Record("volume", name, {std::to_string(level)});
        if (audio) audio->SetVolume(group, static_cast<float>(level) / 100);
    }
}

// No switch is asked here, so a loop can still be stopped after its switch went off.
void SoundManager::StopSound(SoundType type) {
    const Sound* s = Find(type);
    if (!s) return;
    ServiceLog::Record("sound-stop", SoundTypeName(type));
    if (platform::Audio* audio = ContextOf(*this).services.audio) audio->Stop(s->sound);
}

} // namespace vx
