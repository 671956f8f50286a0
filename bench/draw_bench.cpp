// One drawn frame of a 13-tube level at 1080 x 1920 through SDL's software renderer, the way the window draws
// it (textures cached after the first frame), and the draw list built from the scene.

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <filesystem>
#include <memory>

#include "app/game_session.h"
#include "core/board_effects.h"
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
        DrawList list;
        BuildDrawList(level.session->scene(), list);
        drawer.Draw(list); // the first frame rasterises the art
        for (auto _ : state) {
            level.session->Step();
            BuildDrawList(level.session->scene(), list);
            drawer.DrawFrame(list, 0, 0, 1080, 1920);
            SDL_RenderPresent(renderer);
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}
BENCHMARK(BM_DrawnFrameSoftware1080x1920)->Unit(benchmark::kMillisecond);

// The same board as a rocket lifts off with its praise word over the board and the level's confetti falls:
// smoke, sparks and confetti in flight at their thickest (0.6 s into the launch), the frame drawn again and
// again as it stands. (A real level has the praise without the confetti, or the confetti without it.)
void BM_DrawnFrameWithParticlesSoftware1080x1920(benchmark::State& state) {
    Level60 level;
    Scene& scene = level.session->scene();
    BoardEffects* fx = BoardEffects::GetInstance();
    TubeScript* tube = level.session->game()->_currentTubes.front().get();
    tube->fireLaunchEffect->SetActive(true);
    tube->rocketHead->SetActive(true);
    tube->StartRoutine(tube->LaunchThisRocket());
    fx->RocketLaunched(*tube);
    fx->EmitConfetti();
    level.session->game()->StartRoutine(level.session->game()->GetFeedBack());
    level.session->StepFrames(36);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1080, 1920, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    {
        host::SceneRenderer drawer(renderer);
        DrawList list;
        BuildDrawList(scene, list);
        drawer.Draw(list); // the first frame rasterises the art
        for (auto _ : state) {
            BuildDrawList(scene, list);
            drawer.DrawFrame(list, 0, 0, 1080, 1920);
            SDL_RenderPresent(renderer);
        }
        state.counters["items"] = static_cast<double>(list.items.size());
        state.counters["particles"] =
            static_cast<double>(fx->smoke->count() + fx->sparks->count() + fx->confetti->count());
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}
BENCHMARK(BM_DrawnFrameWithParticlesSoftware1080x1920)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
