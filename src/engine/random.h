#pragma once
// Seedable random numbers: uniform integers in a half-open range [a, b).

#include <cstdint>

namespace vx {

// PCG32 (O'Neill): small, fast and the same on every compiler, so a seed replays the same game anywhere.
class Pcg32 {
public:
    explicit Pcg32(uint64_t seed = 0x853c49e6748fea9bULL) { Seed(seed); }
    void Seed(uint64_t seed) {
        _state = 0;
        Next();
        _state += seed;
        Next();
    }
    uint32_t Next() {
        uint64_t old = _state;
        _state = old * 6364136223846793005ULL + kIncrement;
        auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
        auto rot = static_cast<uint32_t>(old >> 59u);
        return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
    }
    // Uniform in [0, bound) without modulo bias.
    uint32_t Below(uint32_t bound) {
        if (bound <= 1) return 0;
        uint32_t threshold = (0u - bound) % bound;
        for (;;) {
            uint32_t r = Next();
            if (r >= threshold) return r % bound;
        }
    }

private:
    static constexpr uint64_t kIncrement = 1442695040888963407ULL;
    uint64_t _state = 0;
};

// A run's random numbers: each scene's run holds its own, so that two runs never draw from one source.
class Random {
public:
    void Seed(uint64_t seed) { _source.Seed(seed); }
    // Uniform integer in [a, b); returns a when the range is empty.
    int Range(int a, int b) {
        if (b <= a) return a;
        auto span = static_cast<uint32_t>(static_cast<int64_t>(b) - a);
        return static_cast<int>(a + static_cast<int64_t>(_source.Below(span)));
    }
    // Uniform float in [0, 1).
    float Value() { return static_cast<float>(_source.Next() >> 8) * (1.0f / 16777216.0f); }
    float Range(float a, float b) { return a + (b - a) * Value(); }

private:
    Pcg32 _source;
};

} // namespace vx
