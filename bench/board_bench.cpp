// Building a level's board (rockets, planets, the deal and its solvability proof) and solving the dealt
// board, at the level bands' first levels.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "app/game_session.h"
#include "context/game_context.h"
#include "engine/random.h"
#include "game/game_controller.h"
#include "platform/log.h"
#include "puzzle/board_solver.h"

namespace {

using namespace vx;

struct Game {
    Game() {
        Log::SetEcho(false);
        dir = app::MakeTemporaryDataDir();
        app::SessionConfig config;
        config.dataDir = dir;
        config.seed = 1;
        session = std::make_unique<app::GameSession>(config);
        session->Step();
    }
    ~Game() {
        session.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::filesystem::path dir;
    std::unique_ptr<app::GameSession> session;
};

// The whole board of a level: rockets made from the template, planets drawn and dealt until the deal is
// proven solvable, the old board destroyed.
void BM_BuildBoard(benchmark::State& state) {
    Game game;
    GameController* gc = game.session->game();
    gc->currentLevel = static_cast<int>(state.range(0));
    uint64_t seed = 1;
    for (auto _ : state) {
        game.session->context().random.Seed(seed++);
        gc->GameStart();
        game.session->scene().FlushDestroyed();
        benchmark::DoNotOptimize(gc->board->inPlay().data());
    }
}
BENCHMARK(BM_BuildBoard)->Arg(2)->Arg(15)->Arg(30)->Arg(45)->Arg(60)->Unit(benchmark::kMicrosecond);

// The solver alone on boards the game dealt.
void BM_SolveDealtBoard(benchmark::State& state) {
    Game game;
    GameController* gc = game.session->game();
    gc->currentLevel = static_cast<int>(state.range(0));
    std::vector<puzzle::Board> boards;
    for (uint64_t seed = 1; seed <= 64; ++seed) {
        game.session->context().random.Seed(seed);
        gc->GameStart();
        boards.push_back(gc->board->board());
    }
    std::size_t i = 0;
    for (auto _ : state) {
        puzzle::SolverResult r = puzzle::SolveBoard(boards[i++ % boards.size()]);
        benchmark::DoNotOptimize(r.solved);
    }
}
BENCHMARK(BM_SolveDealtBoard)->Arg(2)->Arg(15)->Arg(30)->Arg(45)->Arg(60)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
