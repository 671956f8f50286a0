#include "art/sound/synth.h"

#include "art/sound/render.h"
#include "platform/log.h"

#include <cmath>
#include <string>

namespace vx::art {
namespace {

std::vector<int16_t> ToPcm16(const std::vector<float>& samples) {
    std::vector<int16_t> pcm(samples.size());
    const std::size_t n = samples.size();
    const float* in = samples.data();
    int16_t* out = pcm.data();
    for (std::size_t i = 0; i < n; ++i) {
        const float high = in[i] < 1.0f ? in[i] : 1.0f;
        const float x = (high > -1.0f ? high : -1.0f) * 32767.0f;
        out[i] = static_cast<int16_t>(static_cast<int32_t>(x + std::copysign(0.5f, x))); // half away from zero
    }
    return pcm;
}

} // namespace

AudioClip SynthesizeClip(int soundType) {
    AudioClip clip;
    if (soundType < 0 || soundType >= kSoundTypeCount) {
        Log::Warning("sound: no sound type " + std::to_string(soundType) + "; using a short silence");
        clip.samples.assign(static_cast<std::size_t>(sound::kEffectRate / 100), 0);
        return clip;
    }
    if (IsMusic(soundType)) {
        clip.sampleRate = sound::kMusicRate;
        clip.channels = 2;
        clip.loop = true;
        clip.samples = ToPcm16(sound::RenderMusic(soundType));
    } else {
        clip.sampleRate = sound::kEffectRate;
        clip.samples = ToPcm16(sound::RenderEffect(soundType));
    }
    return clip;
}

} // namespace vx::art
