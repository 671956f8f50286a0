#pragma once
// Inside the synthesiser: float renderers behind SynthesizeClip.

#include <cstdint>
#include <memory>
#include <vector>

#include "art/sound/synth.h"

namespace vx::art::sound {

inline constexpr int kEffectRate = 44100;
inline constexpr int kMusicRate = kMusicSampleRate;

// A finished mono effect: ramped in and out, peak at -6 dBFS. Empty for a type that is not an effect.
std::vector<float> RenderEffect(int soundType);

// One stereo music loop as interleaved 16-bit samples, levelled to about -18 dBFS RMS, exactly periodic,
// made a step at a time (a bar's notes, a stretch of an effect).
class MusicSteps {
public:
    explicit MusicSteps(int soundType);
    ~MusicSteps();
    MusicSteps(const MusicSteps&) = delete;
    MusicSteps& operator=(const MusicSteps&) = delete;
    // Does the next step; true once the loop is made (at once for a type that is not music).
    bool Step();
    // The loop, once made; empty for a type that is not music.
    std::vector<int16_t> Take();

    struct Maker {
        virtual ~Maker() = default;
        virtual bool Step() = 0;
        virtual std::vector<int16_t> Take() = 0;
    };

private:
    std::unique_ptr<Maker> _maker;
};

} // namespace vx::art::sound
