// One frame step of the whole game scene: idle on the first screen, idle during a level, and a frame with a
// press.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "app/game_session.h"
#include "game/game_controller.h"
#include "platform/log.h"

namespace {

using namespace vx;

struct Game {
    explicit Game(int level) {
        Log::SetEcho(false);
        dir = app::MakeTemporaryDataDir();
        app::SessionConfig config;
        config.dataDir = dir;
        config.seed = 1;
        session = std::make_unique<app::GameSession>(config);
        session->Step();
        if (level > 0) {
            session->game()->currentLevel = level;
            session->game()->GameStart();
            session->game()->secondsLeft = 1 << 30; // the clock never runs out while measuring
            session->StepFrames(60);
        }
    }
    ~Game() {
        session.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::filesystem::path dir;
    std::unique_ptr<app::GameSession> session;
};

void BM_IdleFrameFirstScreen(benchmark::State& state) {
    Game game(0);
    for (auto _ : state)
        game.session->Step();
}
BENCHMARK(BM_IdleFrameFirstScreen);

void BM_IdleFrameLevel60(benchmark::State& state) {
    Game game(60);
    for (auto _ : state)
        game.session->Step();
}
BENCHMARK(BM_IdleFrameLevel60);

// A press that lands on no rocket: every rocket makes its point query, the canvas its raycast.
void BM_FrameWithPressLevel60(benchmark::State& state) {
    Game game(60);
    Scene& scene = game.session->scene();
    for (auto _ : state) {
        scene.input().Tap({540, 1100});
        game.session->Step();
    }
}
BENCHMARK(BM_FrameWithPressLevel60);

} // namespace

BENCHMARK_MAIN();
