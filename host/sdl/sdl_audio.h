#pragma once
// SDL2_mixer behind the game's audio seam: every clip synthesised in code. Effects get one mixer channel
// each, so that a clip restarts when played again; the two music loops stream from their WAV bytes through
// the mixer's one music stream (one of them plays at a time). Music is made after the first frame is shown.

#include <string>
#include <vector>

#include "platform/audio.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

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
    std::vector<Mix_Music*> _music;
    std::vector<std::string> _musicWav; // the bytes each music stream reads from, kept while it lives
    int _playingMusic = -1;
    std::vector<int> _pendingLoop; // -1 none, 0 once, 1 looped: asked for before the clip existed
};

} // namespace vx::host
