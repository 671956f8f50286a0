#pragma once
// Building blocks of the synthesiser. Voices render 64-sample blocks. Tones are sums of partials made by
// recurrence in SIMD (no std::sin per sample, no table); envelopes are exact at block edges and linear
// inside (64 samples is far too short to hear it); delays move a block at a time.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace vx::art::dsp {

inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kTwoPi = 2.0f * kPi;
inline constexpr int kBlock = 64;

// xorshift32: tiny, fast, and the same sequence on every run and every platform.
class Rng {
public:
    explicit Rng(uint32_t seed) : _state(seed != 0 ? seed : 0x9E3779B9u) {}
    uint32_t Next() {
        _state ^= _state << 13;
        _state ^= _state >> 17;
        _state ^= _state << 5;
        return _state;
    }
    // Uniform in [-1, 1).
    float Bipolar() { return static_cast<float>(static_cast<int32_t>(Next())) * (1.0f / 2147483648.0f); }
    // Uniform in [0, 1).
    float Unit() { return static_cast<float>(Next() >> 8) * (1.0f / 16777216.0f); }

private:
    uint32_t _state;
};

// x less its nearest integer (for |x| < 2^22): any number of turns back into [-0.5, 0.5].
inline float WrapTurns(float x) {
    constexpr float kMagic = 12582912.0f; // 1.5 * 2^23: adding it rounds to an integer
    return x - ((x + kMagic) - kMagic);
}

// sin(2 pi x) for x in [-0.5, 0.5]: sin(2 pi |x|) = cos(2 pi (|x| - 1/4)), an even polynomial on a quarter
// turn, with the sign put back. No branch, so it vectorises; error under 1e-6.
inline float SinTurns(float x) {
    const float u = std::fabs(x) - 0.25f;
    const float z = u * u;
    const float c =
        1.0f + z * (-19.739209f + z * (64.939394f + z * (-85.456817f + z * (60.244641f + z * -26.426257f))));
    return std::copysign(c, x);
}

inline float MidiHz(float note) {
    return 440.0f * std::exp2((note - 69.0f) / 12.0f);
}

// Samples until an exponential decay of time constant tau is `db` below its start.
inline int DecayLength(float tau, float sampleRate, float db) {
    return static_cast<int>(tau * sampleRate * db * 0.1151293f) + 1;
}

// Exponential decay from `start` by e every `tau` seconds.
class Decay {
public:
    Decay(float start, float tau, float sampleRate)
        : _level(start), _perBlock(std::exp(-static_cast<float>(kBlock) / (tau * sampleRate))) {}
    void Block(float* out) {
        const float next = _level * _perBlock;
        const float step = (next - _level) * (1.0f / kBlock);
        for (int i = 0; i < kBlock; ++i)
            out[i] = _level + step * static_cast<float>(i);
        _level = next;
    }

private:
    float _level;
    float _perBlock;
};

// A sine phase whose frequency follows hzAt(frame), sampled at block edges; integrated exactly for a
// frequency that moves linearly across the block.
template <class HzAt> class Sweep {
public:
    Sweep(HzAt hzAt, float sampleRate) : _hzAt(hzAt), _invRate(1.0f / sampleRate) {}
    // Turns of the next block.
    void Block(float* turns) {
        const float s0 = _hzAt(_n) * _invRate;
        const float s1 = _hzAt(_n + kBlock) * _invRate;
        const float half = 0.5f * (s1 - s0) / kBlock;
        for (int i = 0; i < kBlock; ++i) {
            const float x = static_cast<float>(i);
            turns[i] = WrapTurns(_phase + x * (s0 + half * x));
        }
        _phase = WrapTurns(_phase + 0.5f * kBlock * (s0 + s1));
        _n += kBlock;
    }

private:
    HzAt _hzAt;
    float _invRate;
    float _phase = 0.0f;
    int _n = 0;
};

// A level that follows gainAt(frame), sampled at block edges.
template <class GainAt> class Shape {
public:
    explicit Shape(GainAt gainAt) : _gainAt(gainAt) {}
    void Block(float* out) {
        const float g0 = _gainAt(_n);
        const float step = (_gainAt(_n + kBlock) - g0) / kBlock;
        for (int i = 0; i < kBlock; ++i)
            out[i] = g0 + step * static_cast<float>(i);
        _n += kBlock;
    }

private:
    GainAt _gainAt;
    int _n = 0;
};

// Four floats in one SIMD register (the GCC and Clang vector extension: SSE, NEON or WebAssembly SIMD).
typedef float Float4 __attribute__((vector_size(16)));

// A partial: amp * r^n * sin(w n), r = e^(-1 / (tau * rate)), by the exact recurrence
// y[n+8] = 2 r^8 cos(8w) y[n] - r^16 y[n-8], so eight interleaved lanes advance together: two multiply-adds
// per eight samples. tau <= 0 gives a steady tone. Starts at zero phase, so it starts without a click.
class Partial {
public:
    Partial(float hz, float amp, float tau, float sampleRate);
    // Adds the next block into out.
    void Add(float* out) {
        Float4 a0 = _a0, a1 = _a1, b0 = _b0, b1 = _b1;
        for (int k = 0; k < kBlock; k += 8) {
            Float4 o0, o1;
            std::memcpy(&o0, out + k, sizeof o0);
            std::memcpy(&o1, out + k + 4, sizeof o1);
            o0 += a0;
            o1 += a1;
            std::memcpy(out + k, &o0, sizeof o0);
            std::memcpy(out + k + 4, &o1, sizeof o1);
            const Float4 n0 = _c1 * a0 + _c2 * b0;
            const Float4 n1 = _c1 * a1 + _c2 * b1;
            b0 = a0;
            b1 = a1;
            a0 = n0;
            a1 = n1;
        }
        _a0 = a0;
        _a1 = a1;
        _b0 = b0;
        _b1 = b1;
    }

private:
    Float4 _a0, _a1; // y[n .. n+7]
    Float4 _b0, _b1; // y[n-8 .. n-1]
    Float4 _c1, _c2;
};

// out += in * gain over one block, in explicit SIMD: the compiler cannot always prove that a bus and a
// block do not overlap, and at -O2 it will not check at run time.
inline void AddScaled(float* out, const float* in, float gain) {
    const Float4 g = {gain, gain, gain, gain};
    for (int i = 0; i < kBlock; i += 4) {
        Float4 o;
        Float4 x;
        std::memcpy(&o, out + i, sizeof o);
        std::memcpy(&x, in + i, sizeof x);
        o += x * g;
        std::memcpy(out + i, &o, sizeof o);
    }
}

// A set of partials sounding as one voice. The first one pushed sets the reference level: every partial
// stops once it is `floorDb` under that partial's start (the upper ones die long before the fundamental).
class Partials {
public:
    explicit Partials(float floorDb) : _floorDb(floorDb) {}
    void Push(float hz, float amp, float tau, float sampleRate) {
        if (_p.empty()) _reference = amp;
        if (hz >= 0.45f * sampleRate) return; // above what the rate can hold: it would alias
        _p.emplace_back(hz, amp, tau, sampleRate);
        int blocks = 0x7FFFFFFF; // a steady partial never stops
        if (tau > 0.0f) {
            const float db = _floorDb + 20.0f * std::log10(std::max(1e-6f, amp / _reference));
            blocks = db > 0.0f ? DecayLength(tau, sampleRate, db) / kBlock + 1 : 0;
        }
        _blocks.push_back(blocks);
    }
    // Adds the next block into out.
    void Add(float* out) {
        for (std::size_t i = 0; i < _p.size(); ++i) {
            if (_blocks[i] <= 0) continue;
            if (--_blocks[i] > 0) {
                _p[i].Add(out);
                continue;
            }
            // The last block fades out: even at the floor, a cut sine would tick.
            float last[kBlock] = {};
            _p[i].Add(last);
            for (int j = 0; j < kBlock; ++j)
                out[j] += last[j] * (1.0f - static_cast<float>(j) * (1.0f / kBlock));
        }
    }
    void Render(float* out) {
        for (int i = 0; i < kBlock; ++i)
            out[i] = 0.0f;
        Add(out);
    }

private:
    float _floorDb;
    float _reference = 1.0f;
    std::vector<Partial> _p;
    std::vector<int> _blocks;
};

// White noise, a block at a time.
class Noise {
public:
    explicit Noise(uint32_t seed) : _rng(seed) {}
    void Block(float* out) {
        for (int i = 0; i < kBlock; ++i)
            out[i] = _rng.Bipolar();
    }

private:
    Rng _rng;
};

class OnePoleLow {
public:
    OnePoleLow(float hz, float sampleRate) : _a(1.0f - std::exp(-kTwoPi * hz / sampleRate)) {}
    float Step(float x) {
        _y += _a * (x - _y);
        return _y;
    }

private:
    float _a;
    float _y = 0.0f;
};

// Two-pole filter in transposed direct form II (coefficients after R. Bristow-Johnson's cookbook).
class Biquad {
public:
    static Biquad BandPass(float hz, float q, float sampleRate) {
        const float w = kTwoPi * hz / sampleRate;
        const float alpha = std::sin(w) / (2.0f * q);
        const float a0 = 1.0f + alpha;
        return Biquad(alpha / a0, 0.0f, -alpha / a0, -2.0f * std::cos(w) / a0, (1.0f - alpha) / a0);
    }
    float Step(float x) {
        const float y = _b0 * x + _z1;
        _z1 = _b1 * x - _a1 * y + _z2;
        _z2 = _b2 * x - _a2 * y;
        return y;
    }
    void Run(float* s, int n) {
        for (int i = 0; i < n; ++i)
            s[i] = Step(s[i]);
    }

private:
    Biquad(float b0, float b1, float b2, float a1, float a2) : _b0(b0), _b1(b1), _b2(b2), _a1(a1), _a2(a2) {}
    float _b0, _b1, _b2, _a1, _a2;
    float _z1 = 0.0f, _z2 = 0.0f;
};

// State-variable filter (trapezoidal, after A. Simper): stays stable while its cutoff sweeps.
// Set() costs a tan: call it once per block.
class Svf {
public:
    void Set(float hz, float q, float sampleRate) {
        const float g = std::tan(kPi * hz / sampleRate);
        const float k = 1.0f / q;
        _a1 = 1.0f / (1.0f + g * (g + k));
        _a2 = g * _a1;
        _a3 = g * _a2;
    }
    float BandPass(float x) {
        const float v3 = x - _ic2;
        const float v1 = _a1 * _ic1 + _a2 * v3;
        const float v2 = _ic2 + _a2 * _ic1 + _a3 * v3;
        _ic1 = 2.0f * v1 - _ic1;
        _ic2 = 2.0f * v2 - _ic2;
        return v1;
    }

private:
    float _a1 = 0.0f, _a2 = 0.0f, _a3 = 0.0f;
    float _ic1 = 0.0f, _ic2 = 0.0f;
};

// A delay of `length` (at least kBlock) frames, a block at a time: Read() gives what was written `length`
// frames before; call it before Write() for the same block.
class DelayLine {
public:
    explicit DelayLine(int length) : _ring(static_cast<std::size_t>(length), 0.0f) {}
    void Read(float* out) const {
        const std::size_t first = std::min(_ring.size() - _pos, static_cast<std::size_t>(kBlock));
        std::memcpy(out, _ring.data() + _pos, first * sizeof(float));
        std::memcpy(out + first, _ring.data(), (kBlock - first) * sizeof(float));
    }
    void Write(const float* in) {
        const std::size_t first = std::min(_ring.size() - _pos, static_cast<std::size_t>(kBlock));
        std::memcpy(_ring.data() + _pos, in, first * sizeof(float));
        std::memcpy(_ring.data(), in + first, (kBlock - first) * sizeof(float));
        _pos = (_pos + kBlock) % _ring.size();
    }

private:
    std::vector<float> _ring;
    std::size_t _pos = 0;
};

// min and max without a branch (x + y -+ |x - y|) / 2: GCC at -O2 keeps float compares as branches,
// and a branch stops a loop from running in SIMD.
inline float Min(float x, float y) {
    return 0.5f * (x + y - std::fabs(x - y));
}
inline float Max(float x, float y) {
    return 0.5f * (x + y + std::fabs(x - y));
}

// tanh-like curve that reaches +-1 at +-3 and stays there: saturates instead of clipping.
inline float SoftClip(float x) {
    const float c = Max(-3.0f, Min(3.0f, x));
    const float c2 = c * c;
    return c * (27.0f + c2) / (27.0f + 9.0f * c2);
}

// Largest |x| of a block. Non-negative floats order like their bit patterns, and integer max runs in SIMD.
inline float PeakOf(const float* x) {
    uint32_t top = 0;
    for (int i = 0; i < kBlock; ++i) {
        uint32_t bits;
        std::memcpy(&bits, x + i, sizeof bits);
        bits &= 0x7FFFFFFFu;
        top = bits > top ? bits : top;
    }
    float peak;
    std::memcpy(&peak, &top, sizeof peak);
    return peak;
}

// Sum of squares of a block, in four lanes.
inline float SumSquaresOf(const float* x) {
    Float4 acc = {0.0f, 0.0f, 0.0f, 0.0f};
    for (int i = 0; i < kBlock; i += 4) {
        Float4 v;
        std::memcpy(&v, x + i, sizeof v);
        acc += v * v;
    }
    return (acc[0] + acc[1]) + (acc[2] + acc[3]);
}

// Equal-power pan: -1 left, 0 centre, +1 right.
struct Pan {
    float left;
    float right;
};
inline Pan Panned(float pan, float gain) {
    const float angle = (pan + 1.0f) * (kPi / 4.0f);
    return {gain * std::cos(angle), gain * std::sin(angle)};
}

// Raised-cosine ramps over the ends of a mono buffer: its first and last samples become 0.
void FadeIn(std::vector<float>& samples, int rampFrames);
void FadeOut(std::vector<float>& samples, int rampFrames);

float Peak(const std::vector<float>& samples);

} // namespace vx::art::dsp
