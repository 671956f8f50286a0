// One drawn frame of a 13-tube level at 1080 x 1920 through SDL's software renderer, the way the window draws
// it (textures cached after the first frame), and the draw list built from the scene.

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <filesystem>
#include <memory>

#include "app/game_session.h"
#include "core/game_controller.h"
#include "engine/draw_list.h"
#include "host/sdl/scene_renderer.h"
#include "platform/log.h"

namespace {

using namespace vx;

struct Level60 {
    Level60() {
        Log::SetEcho(false);
        dir = app::MakeTemporaryDataDir();
        app::SessionConfig config;
        config.dataDir = dir;
        config.seed = 1;
        session = std::make_unique<app::GameSession>(config);
        session->Step();
        session->game()->_currentLevel = 60;
        session->game()->GameStart();
        session->game()->_timeSecond = 1 << 30;
        session->StepFrames(30);
    }
    ~Level60() {
        session.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::filesystem::path dir;
    std::unique_ptr<app::GameSession> session;
};

void BM_BuildDrawList(benchmark::State& state) {
    Level60 level;
    DrawList list;
    for (auto _ : state) {
        BuildDrawList(level.session->scene(), list);
        benchmark::DoNotOptimize(list.items.data());
    }
    state.counters["items"] = static_cast<double>(list.items.size());
}
BENCHMARK(BM_BuildDrawList)->Unit(benchmark::kMicrosecond);

void BM_DrawnFrameSoftware1080x1920(benchmark::State& state) {
    Level60 level;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1080, 1920, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    {
        host::SceneRenderer drawer(renderer);
        drawer.DrawView(level.session->View(), 0, 0, 1080, 1920); // the first frame rasterises the art
        for (auto _ : state) {
            level.session->Frame(app::GameSession::kFrame);
            drawer.DrawView(level.session->View(), 0, 0, 1080, 1920);
            SDL_RenderPresent(renderer);
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}
BENCHMARK(BM_DrawnFrameSoftware1080x1920)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
