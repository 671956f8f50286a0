#pragma once
// The page's sound: the game's own mixing on SDL's audio device over Web Audio, opened once the first frame
// is on screen rather than before it, its clips made a few milliseconds a frame after that. A browser plays
// nothing before the player's first press anyway; loops asked for before the device opens start when it does,
// and one-off effects asked for then are dropped, as the browser would have silenced them.

#include <memory>
#include <set>

#include "host/sdl/sdl_audio.h"
#include "platform/audio.h"

namespace vx::host {

class WebAudio final : public platform::Audio {
public:
    void Play(int clip, bool loop) override;
    void Stop(int clip) override;
    bool IsPlaying(int clip) override;
    void SetVolume(platform::AudioGroup group, float level) override;

    // Opens the device (once); then, a few milliseconds a call, makes the clips still missing.
    void Open();
    void MakePendingClips();
    bool open() const { return _mixer != nullptr; }
    bool complete() const { return _mixer && _mixer->complete(); }

private:
    std::unique_ptr<SdlAudio> _mixer;
    std::set<int> _loops;                     // asked for before the mixer opened, and not stopped since
    float _effectsLevel = 1, _musicLevel = 1; // given to the mixer when it opens
};

} // namespace vx::host
