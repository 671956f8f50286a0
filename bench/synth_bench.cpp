// Start-up cost of the synthesiser: all effects together, and each music loop.

#include "art/sound/synth.h"

#include <benchmark/benchmark.h>

namespace {

// One iteration synthesises the whole set of effects, so the reported time is their sum, not a
// cost per clip.
void BM_SynthesizeAllEffects(benchmark::State& state) {
    for (auto _ : state) {
        for (int type = 0; type < vx::art::kSoundTypeCount; ++type) {
            // Effects and music share one range of type numbers, so the loops are skipped here and
            // timed separately below.
            if (vx::art::IsMusic(type)) continue;
            benchmark::DoNotOptimize(vx::art::SynthesizeClip(type));
        }
    }
}
BENCHMARK(BM_SynthesizeAllEffects)->Unit(benchmark::kMillisecond);

void BM_SynthesizeMusic(benchmark::State& state) {
    // The clip type arrives as the benchmark's argument, giving each loop its own result row.
    const int type = static_cast<int>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(vx::art::SynthesizeClip(type));
}
BENCHMARK(BM_SynthesizeMusic)
    ->Arg(vx::art::kBackgroundMusic)
    ->Arg(vx::art::kFirstScreenMusic)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
