/*
 * Sets up the state that Partial's block recurrence runs on, and works on whole mono buffers:
 * fades at either end and peak measurement.
 */
#include "art/sound/dsp.h"

#include <algorithm>
#include <cstddef>

namespace vx::art::dsp {

// The recurrence needs sixteen starting values, samples -8 to 7. Those before zero continue the
// same decaying sine backwards, so the first step already lands on the curve.
Partial::Partial(float hz, float amp, float tau, float sampleRate) {
    // Set up in double: the lanes start from exact values and only the recurrence rounds.
    const double w = 2.0 * 3.14159265358979323846 * hz / sampleRate;
    const double r = tau > 0.0f ? std::exp(-1.0 / (static_cast<double>(tau) * sampleRate)) : 1.0;
    const double r8 = std::pow(r, 8.0);
    const float c1 = static_cast<float>(2.0 * r8 * std::cos(8.0 * w));
    const float c2 = static_cast<float>(-r8 * r8);
    auto y = [&](int n) { return static_cast<float>(amp * std::pow(r, n) * std::sin(w * n)); };
    for (int j = 0; j < 4; ++j) {
        _a0[j] = y(j);
        _a1[j] = y(j + 4);
        _b0[j] = y(j - 8);
        _b1[j] = y(j - 4);
        _c1[j] = c1;
        _c2[j] = c2;
    }
}

void FadeIn(std::vector<float>& samples, int rampFrames) {
    // A buffer shorter than the ramp ends before reaching full level. A ramp of zero or less skips
    // the loop, and with it the division.
    const int n = std::min(rampFrames, static_cast<int>(samples.size()));
    for (int i = 0; i < n; ++i) {
        // 0.5 - 0.5 cos(pi x) = sin^2(pi x / 2)
        const float s = SinTurns(0.25f * static_cast<float>(i) / static_cast<float>(rampFrames));
        samples[static_cast<std::size_t>(i)] *= s * s;
    }
}

void FadeOut(std::vector<float>& samples, int rampFrames) {
    const int size = static_cast<int>(samples.size());
    const int n = std::min(rampFrames, size);
    for (int i = 0; i < n; ++i) {
        const float s = SinTurns(0.25f * static_cast<float>(i) / static_cast<float>(rampFrames));
        samples[static_cast<std::size_t>(size - 1 - i)] *= s * s;
    }
}

// Gives 0 for an empty buffer.
float Peak(const std::vector<float>& samples) {
    float peak = 0.0f;
    for (const float s : samples)
        peak = std::max(peak, std::fabs(s));
    return peak;
}

} // namespace vx::art::dsp
