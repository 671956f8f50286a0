#pragma once
// Inside the synthesiser: float renderers behind SynthesizeClip.

#include <cstdint>
#include <vector>

#include "art/sound/synth.h"

namespace vx::art::sound {

inline constexpr int kEffectRate = 44100;
inline constexpr int kMusicRate = kMusicSampleRate;

// A finished mono effect: ramped in and out, peak at -6 dBFS. Empty for a type that is not an effect.
std::vector<float> RenderEffect(int soundType);

// One stereo music loop as interleaved 16-bit samples, levelled to about -18 dBFS RMS, exactly periodic.
// Empty for a type that is not music.
std::vector<int16_t> RenderMusic(int soundType);

} // namespace vx::art::sound
