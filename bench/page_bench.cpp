// Laying out a page's text for the in-app viewer: ordinary prose, and the hostile page that is one word as
// long as a page may be (512 KB), which a server or a damaged file can send.
#include <benchmark/benchmark.h>

#include <string>

#include "pages/web_view_controller.h"
#include "platform/sdl/ttf_text_measure.h"

namespace {

// The game's font, as the viewer measures with it.
vx::TextMeasure& Font() {
    static vx::platform::TtfTextMeasure font;
    return font;
}

void BM_WrapProse(benchmark::State& state) {
    std::string text;
    while (text.size() < static_cast<std::size_t>(state.range(0)))
        text += "Launch every rocket before the clock runs out; planets land only on their own kind. ";
    for (auto _ : state)
        benchmark::DoNotOptimize(vx::WrapPageText(text, 36, 900, Font()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_WrapProse)->Arg(4 << 10)->Arg(512 << 10)->Unit(benchmark::kMillisecond);

void BM_WrapOneLongWord(benchmark::State& state) {
    const std::string word(static_cast<std::size_t>(state.range(0)), 'W');
    for (auto _ : state)
        benchmark::DoNotOptimize(vx::WrapPageText(word, 36, 900, Font()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_WrapOneLongWord)->Arg(4 << 10)->Arg(64 << 10)->Arg(512 << 10)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
