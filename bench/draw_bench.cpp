// Drawn frames at 1080 x 1920 through SDL's software renderer, the way the window draws them (textures
// cached after the first frame): every screen and panel as its screenshot script leaves it, stepped and
// drawn frame after frame; and the draw list built from the scene.

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <sstream>

#include "app/game_session.h"
#include "app/script_driver.h"
#include "context/game_context.h"
#include "engine/draw_list.h"
#include "game/board_effects.h"
#include "game/game_controller.h"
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
        session->game()->currentLevel = 60;
        session->game()->GameStart();
        session->game()->secondsLeft = 1 << 30;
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

// A screen reached by the script that makes its screenshot (docs/screens/scripts/).
struct Screen {
    explicit Screen(const char* name) {
        Log::SetEcho(false);
        dir = app::MakeTemporaryDataDir();
        app::ScriptDriver::Setup setup;
        setup.dataDir = dir;
        driver = std::make_unique<app::ScriptDriver>(setup, out);
        const std::filesystem::path script = std::filesystem::path(VX_SOURCE_DIR) / "docs" / "screens" /
                                             "scripts" / (std::string(name) + ".vxs");
        ok = app::RunScript(script, *driver, out) == 0 && driver->session();
    }
    ~Screen() {
        driver.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::filesystem::path dir;
    std::ostringstream out;
    std::unique_ptr<app::ScriptDriver> driver;
    bool ok = false;
};

// An offscreen picture of the phone's size, drawn into as a window without a graphics card is.
struct SoftwareTarget {
    SoftwareTarget() {
        surface = SDL_CreateRGBSurfaceWithFormat(0, 1080, 1920, 32, SDL_PIXELFORMAT_ARGB8888);
    }
    ~SoftwareTarget() { SDL_FreeSurface(surface); }
    SDL_Surface* surface;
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
    SoftwareTarget target;
    {
        host::SceneRenderer drawer(target.surface);
        drawer.DrawView(level.session->View(), 0, 0, 1080, 1920); // the first frame rasterises the art
        for (auto _ : state) {
            level.session->Frame(app::GameSession::kFrame);
            drawer.DrawView(level.session->View(), 0, 0, 1080, 1920);
        }
    }
}
BENCHMARK(BM_DrawnFrameSoftware1080x1920)->Unit(benchmark::kMillisecond);

// The same board as a rocket lifts off with its praise word over the board and the level's confetti falls:
// smoke, sparks and confetti in flight at their thickest (0.6 s into the launch), the frame drawn again and
// again as it stands. (A real level has the praise without the confetti, or the confetti without it.)
void BM_DrawnFrameWithParticlesSoftware1080x1920(benchmark::State& state) {
    Level60 level;
    Scene& scene = level.session->scene();
    BoardEffects* fx = level.session->context().effects.get();
    Rocket* rocket = level.session->game()->board->inPlay().front().get();
    rocket->Launch();
    fx->RocketLaunched(*rocket);
    fx->EmitConfetti();
    level.session->game()->StartRoutine(level.session->game()->Praise());
    level.session->StepFrames(36);
    SoftwareTarget target;
    {
        host::SceneRenderer drawer(target.surface);
        DrawList list;
        BuildDrawList(scene, list);
        drawer.Draw(list); // the first frame rasterises the art
        for (auto _ : state) {
            BuildDrawList(scene, list);
            drawer.Invalidate(); // the same picture every time: drawn whole, as if it had changed
            drawer.DrawFrame(list, 0, 0, 1080, 1920);
        }
        state.counters["items"] = static_cast<double>(list.items.size());
        state.counters["particles"] =
            static_cast<double>(fx->smoke->count() + fx->sparks->count() + fx->confetti->count());
    }
}
BENCHMARK(BM_DrawnFrameWithParticlesSoftware1080x1920)->Unit(benchmark::kMillisecond);

// Two seconds of a screen from where its script leaves it: each frame stepped, described and drawn, as the
// window draws it (again only where it changed), or whole every frame (as after the window was covered). The
// same two seconds are drawn once before they are timed, so that every raster they need is made (a run makes
// each once).
void DrawScreen(benchmark::State& state, const char* name, bool whole) {
    SoftwareTarget target;
    host::SceneRenderer drawer(target.surface);
    {
        Screen rehearsal(name);
        if (!rehearsal.ok) {
            state.SkipWithError(("the script failed: " + rehearsal.out.str()).c_str());
            return;
        }
        for (int64_t i = 0; i < state.max_iterations; ++i) {
            rehearsal.driver->session()->Frame(app::GameSession::kFrame);
            drawer.DrawView(rehearsal.driver->session()->View(), 0, 0, 1080, 1920);
        }
    }
    Screen screen(name);
    app::GameSession& session = *screen.driver->session();
    {
        std::size_t items = 0;
        for (auto _ : state) {
            session.Frame(app::GameSession::kFrame);
            const FrameView& view = session.View();
            if (whole) drawer.Invalidate();
            drawer.DrawView(view, 0, 0, 1080, 1920);
            items = view.list.items.size();
        }
        state.counters["items"] = static_cast<double>(items);
    }
}
void BM_DrawnScreen(benchmark::State& state, const char* name) {
    DrawScreen(state, name, false);
}
void BM_WholeScreen(benchmark::State& state, const char* name) {
    DrawScreen(state, name, true);
}
#define VX_SCREEN(name)                                                                                      \
    BENCHMARK_CAPTURE(BM_DrawnScreen, name, #name)->Unit(benchmark::kMillisecond)->Iterations(120);          \
    BENCHMARK_CAPTURE(BM_WholeScreen, name, #name)->Unit(benchmark::kMillisecond)->Iterations(120)
VX_SCREEN(first_screen);
VX_SCREEN(first_screen_promo);
VX_SCREEN(game_5);
VX_SCREEN(game_9);
VX_SCREEN(game_13);
VX_SCREEN(launch);
VX_SCREEN(pause);
VX_SCREEN(lost);
VX_SCREEN(stage_completed);
VX_SCREEN(shop);
VX_SCREEN(settings);
VX_SCREEN(privacy);
VX_SCREEN(review);
VX_SCREEN(rewarded);
VX_SCREEN(interstitial);

} // namespace

BENCHMARK_MAIN();
