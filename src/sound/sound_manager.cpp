#include "sound/sound_manager.h"
#include "registry/game_manager.h"

#include "platform/service_log.h"
#include "platform/services.h"
#include "sound/setting_switches.h"

namespace vx {

Ref<SoundManager> SoundManager::_instance;

namespace {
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
    if (!_instance) _instance = this;
}

const Sound* SoundManager::Find(SoundType type) const {
    for (const Sound& s : _sounds)
        if (s.soundType == type) return &s;
    return nullptr;
}

void SoundManager::PlaySound(SoundType type, bool isLoop) {
    bool allowed = IsMusic(type) ? SettingSwitches::canMusic : SettingSwitches::canSounds;
    if (!allowed) return;
    const Sound* s = Find(type);
    if (!s) return;
    ServiceLog::Record("sound", SoundTypeName(type), {isLoop ? "loop" : "once"});
    if (platform::Audio* audio = GameManager::Platform().audio) audio->Play(s->sound, isLoop);
}

void SoundManager::StopSound(SoundType type) {
    const Sound* s = Find(type);
    if (!s) return;
    ServiceLog::Record("sound-stop", SoundTypeName(type));
    if (platform::Audio* audio = GameManager::Platform().audio) audio->Stop(s->sound);
}

} // namespace vx
