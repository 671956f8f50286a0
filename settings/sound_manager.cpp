#include "settings/sound_manager.h"

#include "platform/service_log.h"

namespace vx {

Ref<SoundManager> SoundManager::_instance;

namespace {
constexpr std::string_view kSoundNames[kSoundTypeCount] = {
    "TubeClick",        "TubeSecondClick",  "TubeCompletedRocketHead", "TubeCompletedLaunch",
    "BackgroundMusic",  "FirstScreenMusic", "LastSecondsSound",        "GetExtraTimeSound",
    "FailGame",         "WinSound",         "ChestOpenSound",          "CoinSound"};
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

void SoundManager::PlaySound(SoundType type, bool isLoop) {
    ServiceLog::Record("sound", SoundTypeName(type), {isLoop ? "loop" : "once"});
}

void SoundManager::StopSound(SoundType type) { ServiceLog::Record("sound-stop", SoundTypeName(type)); }

} // namespace vx
