#pragma once
// RIFF/WAVE (PCM, 16-bit) in memory, e.g. for SDL_RWFromConstMem + Mix_LoadWAV_RW.

#include "art/sound/synth.h"

#include <string>

namespace vx::art {

// A 44-byte header and the samples, little-endian. A clip whose format makes no sense (no channels, no
// rate, a partial frame) logs a warning and encodes as an empty mono clip.
std::string EncodeWav(const AudioClip& clip);

} // namespace vx::art
