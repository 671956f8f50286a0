#pragma once
// SDL2_mixer behind the game's audio seam: every clip synthesised in code, one mixer channel per clip so that
// a clip restarts when played again and stops on its own. Music is made after the first frame is shown.

#include <vector>

#include "platform/audio.h"

struct Mix_Chunk;

namespace vx::host {

class SdlAudio final : public platform::Audio {
public:
    // Opens the audio device; with none, the game runs silent after one log line.
    SdlAudio();
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    bool open() const { return _open; }
    void Play(int clip, bool loop) override;
    void Stop(int clip) override;
    bool IsPlaying(int clip) override;
    // Makes the clips still missing (the music loops) and starts those asked for meanwhile.
    void MakePendingClips();

private:
    bool Ensure(int clip);
    bool _open = false;
    std::vector<Mix_Chunk*> _chunks;
    std::vector<int> _pendingLoop; // -1 none, 0 once, 1 looped: asked for before the clip existed
};

} // namespace vx::host
