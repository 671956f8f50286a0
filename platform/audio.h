#pragma once
// The audio device: clips by number (the game's sound types), played from the start, looped or once.

namespace vx::platform {

class Audio {
public:
    virtual ~Audio() = default;
    virtual void Play(int clip, bool loop) = 0;
    virtual void Stop(int clip) = 0;
    virtual bool IsPlaying(int clip) = 0;
};

} // namespace vx::platform
