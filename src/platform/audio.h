#pragma once
// The audio device: clips by number (the game's sound types), played from the start, looped or once.

namespace vx::platform {

// Playback gains as fractions of full scale. The music's steady level sits about 6 dB under what an effect
// sounds like (its loudest 400 ms): the game's sounds stand out, the music stays behind them.
inline constexpr float kEffectsGain = 1.0f;
inline constexpr float kMusicGain = 0.47f;

// The clips a volume applies to.
enum class AudioGroup { Effects, Music };

class Audio {
public:
    virtual ~Audio() = default;
    virtual void Play(int clip, bool loop) = 0;
    virtual void Stop(int clip) = 0;
    virtual bool IsPlaying(int clip) = 0;
    // The player's level for a group, 0 (silent) to 1 (the group's gain above), for the clips playing and
    // those to come.
    virtual void SetVolume(AudioGroup group, float level) = 0;
};

} // namespace vx::platform
