// Drawn frames at 1080 x 1920 through SDL's software renderer, the way the window draws them (textures
// cached after the first frame): every screen and panel as its screenshot script leaves it, stepped and
// drawn frame after frame; and the draw list built from the scene.

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <sstream>
#include <vector>

#include "app/game_session.h"
#include "app/script_driver.h"
#include "context/game_context.h"
#include "engine/draw_list.h"
#include "game/board_effects.h"
#include "game/game_controller.h"
#include "game/rocket.h"
#include "game/rocket_board.h"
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

// Each frame timed apart: a slow frame is what a player sees drop, and an average hides it. The 95th
// percentile beside the worst, which on a shared machine is often another process's.
struct FrameTimes {
    std::vector<double> ms;
    template <typename F> void Time(F&& f) {
        const auto start = std::chrono::steady_clock::now();
        f();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    void Report(benchmark::State& state) {
        if (ms.empty()) return;
        std::sort(ms.begin(), ms.end());
        state.counters["p95_ms"] = ms[ms.size() * 95 / 100];
        state.counters["worst_ms"] = ms.back();
    }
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

// Moves on the level-60 board, frame after frame: a planet lifted and bobbing, dropped along its curve into
// an empty rocket (landing with a squash and a puff) after a refusal (the rim red, the rocket shaking, the
// planet flown home), between the board's two empty rockets again and again; each frame stepped and drawn
// as the window draws it (range 0) or whole (range 1).
void BM_MovesInFlightSoftware1080x1920(benchmark::State& state) {
    Level60 level;
    RocketBoard& board = *level.session->game()->board;
    std::vector<Rocket*> empty;
    Rocket* full = nullptr;
    for (const Ref<Rocket>& r : board.inPlay()) {
        if (r->PlanetCount() == 0)
            empty.push_back(r.get());
        else if (!full && r->PlanetCount() == 4)
            full = r.get();
    }
    if (empty.size() < 2 || !full) {
        state.SkipWithError("level 60 has no two empty rockets and a full one");
        return;
    }
    board.Press(*full); // the first planet goes from a full rocket into an empty one
    level.session->StepFrames(20);
    board.Press(*empty[0]);
    level.session->StepFrames(30);
    const bool whole = state.range(0) == 1;
    SoftwareTarget target;
    {
        host::SceneRenderer drawer(target.surface);
        int from = 0;
        auto cycle = [&](int frame) {
            switch (frame % 80) {
            case 0:
                board.Press(*empty[from]);
                break; // lifted: it bobs
            case 20:
                board.Press(*full);
                break; // refused: the rim, the shake, home again
            case 36:
                board.Press(*empty[from]);
                break;
            case 52: // the drop and its landing
                board.Press(*empty[1 - from]);
                from = 1 - from;
                break;
            default:
                break;
            }
            level.session->Frame(app::GameSession::kFrame);
            if (whole) drawer.Invalidate();
            drawer.DrawView(level.session->View(), 0, 0, 1080, 1920);
        };
        for (int frame = 0; frame < 160; ++frame) // every raster it needs made once
            cycle(frame);
        int frame = 0;
        FrameTimes times;
        for (auto _ : state)
            times.Time([&] { cycle(frame++); });
        times.Report(state);
    }
}
BENCHMARK(BM_MovesInFlightSoftware1080x1920)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(320);

// The stage-completed panel coming in over a won board, again and again: its backdrop dimming, its card
// growing past its size and back, its parts appearing one after another, the win's confetti (180 pieces)
// falling over it; each frame stepped and drawn whole (it changes all over), as the window draws it then.
void BM_PanelComingInSoftware1080x1920(benchmark::State& state) {
    Level60 level;
    GameController* gc = level.session->game();
    gc->WinAtOnce();
    level.session->StepFrames(70); // the panel shows after a second
    GameObject* panel = level.session->scene().Find("stageCompletePanel");
    BoardEffects* fx = level.session->context().effects.get();
    SoftwareTarget target;
    {
        host::SceneRenderer drawer(target.surface);
        auto cycle = [&](int frame) {
            if (frame % 40 == 0) { // it comes in again, the confetti with it
                panel->SetActive(false);
                panel->SetActive(true);
                fx->EmitConfetti();
            }
            level.session->Frame(app::GameSession::kFrame);
            drawer.Invalidate();
            drawer.DrawView(level.session->View(), 0, 0, 1080, 1920);
        };
        for (int frame = 0; frame < 80; ++frame) // every raster it needs made once
            cycle(frame);
        int frame = 0;
        FrameTimes times;
        for (auto _ : state)
            times.Time([&] { cycle(frame++); });
        times.Report(state);
        state.counters["confetti"] = static_cast<double>(fx->confetti->count());
    }
}
BENCHMARK(BM_PanelComingInSoftware1080x1920)->Unit(benchmark::kMillisecond)->Iterations(240);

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
VX_SCREEN(win);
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
