/*
 * Until Open creates the mixer, a set of looping clips and two stored volume levels stand in for
 * it; Open passes both on, levels first so that no loop starts at the wrong volume, then empties
 * the set.
 */
#include "host/web/web_audio.h"

namespace vx::host {

void WebAudio::Play(int clip, bool loop) {
    if (_mixer) {
        _mixer->Play(clip, loop);
        return;
    }
    if (loop) _loops.insert(clip);
}

void WebAudio::Stop(int clip) {
    if (_mixer)
        _mixer->Stop(clip);
    else
        _loops.erase(clip);
}

// Before the mixer exists, a clip played without loop reads as not playing, even straight after
// Play.
bool WebAudio::IsPlaying(int clip) {
    return _mixer ? _mixer->IsPlaying(clip) : _loops.count(clip) > 0;
}

void WebAudio::SetVolume(platform::AudioGroup group, float level) {
    (group == platform::AudioGroup::Music ? _musicLevel : _effectsLevel) = level;
    if (_mixer) _mixer->SetVolume(group, level);
}

void WebAudio::Open() {
    if (_mixer) return;
    _mixer = std::make_unique<SdlAudio>();
    _mixer->SetVolume(platform::AudioGroup::Effects, _effectsLevel);
    _mixer->SetVolume(platform::AudioGroup::Music, _musicLevel);
    _mixer->Start();
    for (int clip : _loops)
        _mixer->Play(clip, true);
    _loops.clear();
}

void WebAudio::MakePendingClips() {
    if (_mixer) _mixer->MakePendingClips();
}

} // namespace vx::host
