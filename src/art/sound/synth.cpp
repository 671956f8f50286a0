/*
 * Builds a clip for a sound type, in one call or in steps. Effects are rendered as floats and
 * converted here, while music arrives already in 16 bits. The two routes share work: the one-call
 * form runs the stepper to its end for music, and the stepper hands every other type back to the
 * one-call form.
 */
#include "art/sound/synth.h"

#include "art/sound/dsp.h"
#include "art/sound/render.h"
#include "platform/log.h"

#include <cmath>
#include <cstring>
#include <string>

namespace vx::art {
namespace {

int16_t ToPcm16(float sample) {
    // Clamping first keeps the cast in range: 1.0 gives 32767 and -1.0 gives -32767, so -32768
    // never occurs.
    const float x = dsp::Max(-1.0f, dsp::Min(1.0f, sample)) * 32767.0f;
    // The cast truncates towards zero, hence the signed half: -2.5 becomes -3.0, then -3.
    return static_cast<int16_t>(static_cast<int32_t>(x + std::copysign(0.5f, x))); // half away from zero
}

std::vector<int16_t> ToPcm16(const std::vector<float>& samples) {
    std::vector<int16_t> pcm(samples.size());
    const std::size_t whole = samples.size() / dsp::kBlock * dsp::kBlock;
    for (std::size_t at = 0; at < whole; at += dsp::kBlock) {
        // Through local arrays, so that the compiler can tell they do not overlap and use SIMD.
        float in[dsp::kBlock];
        int16_t out[dsp::kBlock];
        std::memcpy(in, samples.data() + at, sizeof in);
        for (int i = 0; i < dsp::kBlock; ++i)
            out[i] = ToPcm16(in[i]);
        std::memcpy(pcm.data() + at, out, sizeof out);
    }
    for (std::size_t i = whole; i < samples.size(); ++i)
        pcm[i] = ToPcm16(samples[i]);
    return pcm;
}

} // namespace

ClipSteps::ClipSteps(int soundType) : _type(soundType) {
    if (IsMusic(soundType)) _music = std::make_unique<sound::MusicSteps>(soundType);
}

ClipSteps::~ClipSteps() = default;

bool ClipSteps::Step() {
    if (_done) return true;
    // Null means not music; after a finished loop the check above returns first.
    if (!_music) {
        _made = SynthesizeClip(_type);
        _done = true;
    } else if (_music->Step()) {
        _made.sampleRate = sound::kMusicRate;
        _made.channels = 2;
        _made.loop = true;
        _made.samples = _music->Take();
        _music.reset();
        _done = true;
    }
    return _done;
}

AudioClip ClipSteps::Take() {
    // Moves the samples out, so call it once, after Step returns true.
    return std::move(_made);
}

AudioClip SynthesizeClip(int soundType) {
    AudioClip clip;
    if (soundType < 0 || soundType >= kSoundTypeCount) {
        Log::Warning("sound: no sound type " + std::to_string(soundType) + "; using a short silence");
        // 441 zeros, 10 ms at the default rate.
        clip.samples.assign(static_cast<std::size_t>(sound::kEffectRate / 100), 0);
        return clip;
    }
    if (IsMusic(soundType)) {
        ClipSteps steps(soundType);
        while (!steps.Step()) {}
        return steps.Take();
    }
    clip.sampleRate = sound::kEffectRate;
    clip.samples = ToPcm16(sound::RenderEffect(soundType));
    return clip;
}

} // namespace vx::art
