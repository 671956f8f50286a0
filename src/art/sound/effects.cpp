// The eleven short effects. Struck things (wood, metal, coins, bells) are sums of decaying partials; the horn
// is FM on a sweeping phase; air is noise through a sweeping band-pass.

#include "art/sound/dsp.h"
#include "art/sound/render.h"

#include <algorithm>
#include <cstddef>

namespace vx::art::sound {
namespace {

using namespace dsp;

constexpr float kRate = static_cast<float>(kEffectRate);
constexpr float kEffectPeak = 0.5f; // -6 dBFS
constexpr float kTailDb = 60.0f;    // a voice stops once it is this far below its start

// A mono buffer that voices are added into at a start time; anything past the end is cut.
class Canvas {
public:
    explicit Canvas(float seconds) : _s(static_cast<std::size_t>(seconds * kRate), 0.0f) {}

    int Size() const { return static_cast<int>(_s.size()); }

    // Adds `frames` samples of the voice from time t, ramped in smoothly over `attack` seconds.
    template <class Voice> void Add(float t, int frames, float attack, Voice& voice) {
        const int start = static_cast<int>(t * kRate + 0.5f);
        frames = std::min(frames, Size() - start);
        const float ramp = 1.0f / std::max(1.0f, attack * kRate);
        float block[kBlock];
        for (int done = 0; done < frames; done += kBlock) {
            voice.Render(block);
            if (static_cast<float>(done) * ramp < 1.0f) {
                for (int i = 0; i < kBlock; ++i) {
                    const float x = std::min(1.0f, static_cast<float>(done + i) * ramp);
                    block[i] *= x * x * (3.0f - 2.0f * x);
                }
            }
            const int n = std::min(kBlock, frames - done);
            float* s = _s.data() + start + done;
            for (int i = 0; i < n; ++i)
                s[i] += block[i];
        }
    }

    // A short knock of band-passed noise: the contact in a strike, the chuff of a lid.
    void AddNoise(float t, float hz, float q, float tau, float amp, uint32_t seed) {
        struct Knock {
            Noise noise;
            Biquad filter;
            Decay env;
            void Render(float* out) {
                float e[kBlock];
                noise.Block(out);
                filter.Run(out, kBlock);
                env.Block(e);
                for (int i = 0; i < kBlock; ++i)
                    out[i] *= e[i];
            }
        } knock{Noise(seed), Biquad::BandPass(hz, q, kRate), Decay(amp, tau, kRate)};
        Add(t, DecayLength(tau, kRate, kTailDb), 0.0005f, knock);
    }

    // In-place feedback echo; what would fall past the end is cut (the fade-out hides it).
    void Echo(float delay, float feedback, float wet, float dampHz) {
        const std::size_t d = static_cast<std::size_t>(delay * kRate);
        std::vector<float> line(d, 0.0f);
        OnePoleLow damp(dampHz, kRate);
        std::size_t w = 0;
        for (float& s : _s) {
            const float delayed = line[w];
            line[w] = s + feedback * damp.Step(delayed);
            s += wet * delayed;
            if (++w == d) w = 0;
        }
    }

    // Ramps both ends and scales the peak to the effect level.
    std::vector<float> Finish(float fadeIn, float fadeOut) {
        FadeIn(_s, static_cast<int>(fadeIn * kRate));
        FadeOut(_s, static_cast<int>(fadeOut * kRate));
        const float peak = Peak(_s);
        if (peak > 0.0f) {
            const float gain = kEffectPeak / peak;
            for (float& s : _s)
                s *= gain;
        }
        return std::move(_s);
    }

private:
    std::vector<float> _s;
};

struct Mode {
    float ratio;
    float amp;
    float tau; // seconds, before `length` scales it
};

// Strikes a set of modes on `hz`: their decays scaled by `length`, their levels by `gain`.
template <std::size_t N>
void Strike(Canvas& c, float t, float hz, const Mode (&modes)[N], float gain, float length, float attack) {
    Partials voice(kTailDb);
    float longest = 0.0f;
    for (const Mode& m : modes) {
        voice.Push(hz * m.ratio, gain * m.amp, m.tau * length, kRate);
        longest = std::max(longest, m.tau * length);
    }
    c.Add(t, DecayLength(longest, kRate, kTailDb), attack, voice);
}

// A small hollow block: inharmonic modes, the upper ones quicker; knocked by a burst of noise.
constexpr Mode kWood[] = {{1.0f, 1.0f, 0.040f}, {2.63f, 0.38f, 0.014f}, {4.95f, 0.14f, 0.006f}};
// A free metal bar, with a slightly mistuned twin of the fundamental so it shimmers.
constexpr Mode kMetal[] = {{1.0f, 1.0f, 0.10f},
                           {1.0035f, 0.55f, 0.09f},
                           {2.76f, 0.42f, 0.05f},
                           {5.40f, 0.20f, 0.025f},
                           {8.93f, 0.08f, 0.012f}};
// A struck string or a soft bell: harmonic, the upper partials dying first.
constexpr Mode kPluck[] = {
    {1.0f, 1.0f, 1.0f}, {2.0f, 0.5f, 0.5f}, {3.0f, 0.28f, 0.33f}, {4.0f, 0.14f, 0.25f}};
// A bright chime: mostly harmonic with a bell's 2.76 and 5.4.
constexpr Mode kChime[] = {{1.0f, 1.0f, 1.0f},
                           {2.0f, 0.45f, 0.45f},
                           {2.76f, 0.16f, 0.3f},
                           {4.0f, 0.14f, 0.2f},
                           {5.4f, 0.06f, 0.12f}};

void Wood(Canvas& c, float t, float hz, float length, uint32_t seed) {
    Strike(c, t, hz, kWood, 1.0f, length, 0.0008f);
    c.AddNoise(t, hz * 3.2f, 1.4f, 0.0018f, 1.6f, seed);
}

void Metal(Canvas& c, float t, float hz, float length, float gain, uint32_t seed) {
    Strike(c, t, hz, kMetal, gain, length, 0.0006f);
    c.AddNoise(t, 7500.0f, 1.2f, 0.0012f, gain * 0.9f, seed);
}

std::vector<float> TubeClick() {
    Canvas c(0.14f);
    Wood(c, 0.0f, 587.3f, 1.0f, 11u); // D5: even a knock stays in the key
    return c.Finish(0.003f, 0.02f);
}

std::vector<float> TubeSecondClick() {
    Canvas c(0.11f);
    Wood(c, 0.0f, 1174.7f, 0.7f, 12u); // D6
    return c.Finish(0.003f, 0.02f);
}

std::vector<float> RocketHead() {
    Canvas c(0.36f);
    Metal(c, 0.0f, 2093.0f, 0.9f, 1.0f, 13u); // C7
    return c.Finish(0.003f, 0.06f);
}

// Noise through a band-pass that sweeps up while the level swells and fades, over a faint rising tone.
std::vector<float> Launch() {
    constexpr float kSeconds = 0.40f;
    Canvas c(kSeconds);
    const int frames = c.Size();
    const float inv = 1.0f / static_cast<float>(frames);
    auto swell = [inv](int n) {
        // A smooth rise to a peak at 60 %, a smooth fall to zero.
        const float x = std::min(1.0f, static_cast<float>(n) * inv);
        const float u = x < 0.6f ? x / 0.6f : (1.0f - x) / 0.4f;
        return u * u * (3.0f - 2.0f * u);
    };
    struct Air {
        Noise noise;
        Shape<decltype(swell)> level;
        float from, to, q, gain, inv;
        Svf svf{};
        int n = 0;
        void Render(float* out) {
            float e[kBlock];
            noise.Block(out);
            level.Block(e);
            svf.Set(from * std::pow(to / from, static_cast<float>(n) * inv), q, kRate);
            for (int i = 0; i < kBlock; ++i)
                out[i] = svf.BandPass(out[i]) * e[i] * gain;
            n += kBlock;
        }
    };
    Air low{Noise(21u), Shape(swell), 220.0f, 3600.0f, 2.4f, 1.0f, inv};
    Air high{Noise(22u), Shape(swell), 520.0f, 7000.0f, 1.2f, 0.35f, inv};
    c.Add(0.0f, frames, 0.0f, low);
    c.Add(0.0f, frames, 0.0f, high);
    // Two octaves up over the clip.
    auto rising = [](int n) { return 170.0f * std::exp2(2.0f * static_cast<float>(n) / (kSeconds * kRate)); };
    struct Rise {
        Sweep<decltype(rising)> pitch;
        Shape<decltype(swell)> level;
        void Render(float* out) {
            float e[kBlock];
            pitch.Block(out);
            level.Block(e);
            for (int i = 0; i < kBlock; ++i)
                out[i] = SinTurns(out[i]) * e[i] * 0.10f;
        }
    } rise{Sweep(rising, kRate), Shape(swell)};
    c.Add(0.0f, frames, 0.0f, rise);
    return c.Finish(0.005f, 0.03f);
}

std::vector<float> LastSeconds() {
    Canvas c(0.12f);
    // E6, mostly a pure sine: a tick, not a knock.
    constexpr Mode kTick[] = {{1.0f, 1.0f, 0.022f}, {2.0f, 0.16f, 0.010f}, {3.0f, 0.05f, 0.006f}};
    Strike(c, 0.0f, 1318.5f, kTick, 1.0f, 1.0f, 0.002f);
    c.AddNoise(0.0f, 3000.0f, 2.0f, 0.0012f, 0.6f, 31u);
    return c.Finish(0.003f, 0.02f);
}

std::vector<float> ExtraTime() {
    Canvas c(0.40f);
    const float notes[] = {84.0f, 91.0f, 96.0f}; // C6 G6 C7
    for (int n = 0; n < 3; ++n) {
        Strike(c, 0.055f * static_cast<float>(n), MidiHz(notes[n]), kChime, n == 2 ? 0.7f : 1.0f, 0.09f,
               0.002f);
    }
    return c.Finish(0.003f, 0.08f);
}

// A soft horn (FM at the carrier's own frequency, the brass recipe) with a hold, a release, a bend in
// cents over the note and vibrato that grows in. Its brightness (the FM depth) blooms at the start of the
// note and sinks as it goes on: the "wah" of a muted horn.
void Horn(Canvas& c, float t, float note, float hold, float release, float amp, float bend, float vibrato) {
    const float hz = MidiHz(note);
    const int holdFrames = static_cast<int>(hold * kRate);
    const int frames = holdFrames + DecayLength(release, kRate, kTailDb);
    const float span = static_cast<float>(frames);
    auto hzAt = [=](int n) {
        const float x = static_cast<float>(n);
        const float depth = vibrato * std::min(1.0f, x / (0.25f * kRate));
        const float cents = bend * x / span + 100.0f * depth * std::sin(kTwoPi * 5.5f * x / kRate);
        return hz * std::exp2(cents / 1200.0f);
    };
    auto gainAt = [=](int n) {
        return n <= holdFrames ? amp
                               : amp * std::exp(-static_cast<float>(n - holdFrames) / (release * kRate));
    };
    auto depthAt = [](int n) {
        const float x = static_cast<float>(n) / kRate;
        return (0.5f + 1.1f * std::min(1.0f, x / 0.04f) * std::exp(-x / 0.35f)) / kTwoPi;
    };
    struct Voice {
        Sweep<decltype(hzAt)> phase;
        Shape<decltype(gainAt)> level;
        Shape<decltype(depthAt)> depth;
        void Render(float* out) {
            float p[kBlock];
            float e[kBlock];
            float d[kBlock];
            phase.Block(p);
            level.Block(e);
            depth.Block(d);
            for (int i = 0; i < kBlock; ++i)
                out[i] = SinTurns(WrapTurns(p[i] + d[i] * SinTurns(p[i]))) * e[i];
        }
    } voice{Sweep(hzAt, kRate), Shape(gainAt), Shape(depthAt)};
    c.Add(t, frames, 0.012f, voice);
}

std::vector<float> FailGame() {
    Canvas c(1.2f);
    // E4 D4 C4, then a long A3 that sags: A minor pentatonic, falling.
    Horn(c, 0.00f, 64.0f, 0.11f, 0.035f, 0.8f, 0.0f, 0.0f);
    Horn(c, 0.19f, 62.0f, 0.11f, 0.035f, 0.8f, 0.0f, 0.0f);
    Horn(c, 0.38f, 60.0f, 0.11f, 0.035f, 0.8f, 0.0f, 0.0f);
    Horn(c, 0.58f, 57.0f, 0.32f, 0.09f, 1.0f, -60.0f, 0.12f);
    Horn(c, 0.58f, 45.0f, 0.32f, 0.09f, 0.35f, -60.0f, 0.0f); // an octave below, for weight
    return c.Finish(0.004f, 0.08f);
}

std::vector<float> Win() {
    Canvas c(1.4f);
    const float arpeggio[] = {72.0f, 76.0f, 79.0f, 84.0f}; // C5 E5 G5 C6
    for (int n = 0; n < 4; ++n) {
        Strike(c, 0.09f * static_cast<float>(n), MidiHz(arpeggio[n]), kPluck, 0.8f, n == 3 ? 0.45f : 0.28f,
               0.002f);
    }
    // The landing chord, and two sparkles above it.
    Strike(c, 0.27f, MidiHz(88.0f), kPluck, 0.35f, 0.45f, 0.002f);  // E6
    Strike(c, 0.27f, MidiHz(91.0f), kChime, 0.20f, 0.40f, 0.002f);  // G6
    Strike(c, 0.40f, MidiHz(96.0f), kChime, 0.16f, 0.20f, 0.002f);  // C7
    Strike(c, 0.48f, MidiHz(100.0f), kChime, 0.12f, 0.18f, 0.002f); // E7
    c.Echo(0.13f, 0.30f, 0.35f, 3500.0f);
    return c.Finish(0.003f, 0.15f);
}

std::vector<float> ChestOpen() {
    Canvas c(1.15f);
    // The lid: a low wooden knock and a soft chuff of air.
    constexpr Mode kLid[] = {{1.0f, 1.0f, 0.05f}, {2.3f, 0.35f, 0.02f}};
    Strike(c, 0.0f, 230.0f, kLid, 0.8f, 1.0f, 0.002f);
    c.AddNoise(0.0f, 900.0f, 0.9f, 0.012f, 1.2f, 41u);
    // A quick pentatonic run up into sparkle.
    const float run[] = {84.0f, 86.0f, 88.0f, 91.0f, 93.0f, 96.0f, 98.0f, 100.0f}; // C6 .. E7
    for (int n = 0; n < 8; ++n) {
        Strike(c, 0.06f + 0.032f * static_cast<float>(n), MidiHz(run[n]), kChime,
               0.30f + 0.03f * static_cast<float>(n), 0.12f, 0.002f);
    }
    // Coins settling: small metal strikes at scattered times, fading.
    Rng rng(42u);
    const float coins[] = {2637.0f, 3136.0f, 3520.0f, 4186.0f}; // E7 G7 A7 C8
    for (int n = 0; n < 12; ++n) {
        const float t = 0.28f + 0.055f * static_cast<float>(n) + 0.02f * rng.Unit();
        const float gain = 0.32f * (1.0f - 0.06f * static_cast<float>(n));
        Metal(c, t, coins[rng.Next() % 4u], 0.6f, gain, 100u + static_cast<uint32_t>(n));
    }
    // Airy shimmer under the coins.
    const float span = static_cast<float>(c.Size());
    auto envAt = [span](int n) {
        const float x = std::min(1.0f, static_cast<float>(n) / span);
        const float e = x < 0.3f ? x / 0.3f : (1.0f - x) / 0.7f;
        return 0.12f * e * e;
    };
    struct Hiss {
        Noise noise;
        Biquad filter;
        Shape<decltype(envAt)> level;
        void Render(float* out) {
            float e[kBlock];
            noise.Block(out);
            filter.Run(out, kBlock);
            level.Block(e);
            for (int i = 0; i < kBlock; ++i)
                out[i] *= e[i];
        }
    } hiss{Noise(43u), Biquad::BandPass(9000.0f, 1.4f, kRate), Shape(envAt)};
    c.Add(0.0f, c.Size(), 0.0f, hiss);
    c.Echo(0.09f, 0.25f, 0.30f, 5000.0f);
    return c.Finish(0.003f, 0.12f);
}

std::vector<float> Coin() {
    Canvas c(0.40f);
    // Two clinks a fourth apart: E7 then A7.
    constexpr Mode kCoin[] = {
        {1.0f, 1.0f, 0.09f}, {1.004f, 0.4f, 0.08f}, {2.32f, 0.35f, 0.04f}, {3.9f, 0.15f, 0.02f}};
    Strike(c, 0.0f, 2637.0f, kCoin, 0.8f, 0.8f, 0.0006f);
    Strike(c, 0.075f, 3520.0f, kCoin, 1.0f, 0.85f, 0.0006f);
    c.AddNoise(0.0f, 8000.0f, 1.5f, 0.001f, 0.5f, 51u);
    c.AddNoise(0.075f, 8000.0f, 1.5f, 0.001f, 0.5f, 52u);
    return c.Finish(0.003f, 0.06f);
}

// A dull, low "no": a muffled knock on a hollow body, then a second a minor third lower, both quick and
// dark (a low-passed body, no bright contact), so that it reads apart from the clicks at once.
std::vector<float> MoveRefused() {
    Canvas c(0.30f);
    constexpr Mode kDull[] = {{1.0f, 1.0f, 0.060f}, {1.51f, 0.30f, 0.030f}, {2.4f, 0.10f, 0.012f}};
    Strike(c, 0.0f, 196.0f, kDull, 1.0f, 1.0f, 0.004f);  // G3
    Strike(c, 0.09f, 164.8f, kDull, 0.9f, 1.2f, 0.004f); // E3
    c.AddNoise(0.0f, 380.0f, 1.1f, 0.006f, 0.7f, 61u);
    c.AddNoise(0.09f, 320.0f, 1.1f, 0.006f, 0.6f, 62u);
    return c.Finish(0.003f, 0.05f);
}

} // namespace

std::vector<float> RenderEffect(int soundType) {
    switch (soundType) {
    case 0:
        return TubeClick();
    case 1:
        return TubeSecondClick();
    case 2:
        return RocketHead();
    case 3:
        return Launch();
    case 6:
        return LastSeconds();
    case 7:
        return ExtraTime();
    case 8:
        return FailGame();
    case 9:
        return Win();
    case 10:
        return ChestOpen();
    case 11:
        return Coin();
    case 12:
        return MoveRefused();
    default:
        return {};
    }
}

} // namespace vx::art::sound
