// The software canvas draws what SDL's own renderer draws: every screen of the screenshot scripts, the
// same frame through both, compared pixel by pixel; and drawing a frame only where it changed gives what
// drawing it whole does.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <sstream>

#include "app/script_driver.h"
#include "host/sdl/scene_renderer.h"
#include "platform/log.h"

namespace vx::host {
namespace {

struct Difference {
    double mean = 0; // levels a channel
    double far = 0;  // share of pixels with a channel off by more than 24 levels
};

Difference Compare(SDL_Surface* a, SDL_Surface* b) {
    Difference d;
    uint64_t total = 0, far = 0;
    const std::size_t n = static_cast<std::size_t>(a->w) * a->h;
    for (int y = 0; y < a->h; ++y) {
        const auto* pa =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(a->pixels) + y * a->pitch);
        const auto* pb =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(b->pixels) + y * b->pitch);
        for (int x = 0; x < a->w; ++x) {
            int worst = 0;
            for (int k = 0; k < 24; k += 8) {
                const int diff =
                    std::abs(static_cast<int>(pa[x] >> k & 0xff) - static_cast<int>(pb[x] >> k & 0xff));
                total += static_cast<uint64_t>(diff);
                worst = std::max(worst, diff);
            }
            far += worst > 24;
        }
    }
    d.mean = static_cast<double>(total) / (3.0 * n);
    d.far = static_cast<double>(far) / static_cast<double>(n);
    return d;
}

// A screen as its screenshot script leaves it, on a fresh data folder, with two pictures of its size.
class Screen {
public:
    explicit Screen(const char* name) : _dir(app::MakeTemporaryDataDir()) {
        Log::SetEcho(false);
        app::ScriptDriver::Setup setup;
        setup.dataDir = _dir;
        _driver = std::make_unique<app::ScriptDriver>(setup, _out);
        const auto script =
            std::filesystem::path(VX_SOURCE_DIR) / "docs/screens/scripts" / (std::string(name) + ".vxs");
        ok = app::RunScript(script, *_driver, _out) == 0 && _driver->session();
        if (!ok) return;
        const FrameView& view = session().View();
        for (SDL_Surface*& p : pictures)
            p = SDL_CreateRGBSurfaceWithFormat(0, view.width, view.height, 32, SDL_PIXELFORMAT_ARGB8888);
    }
    ~Screen() {
        for (SDL_Surface* p : pictures)
            if (p) SDL_FreeSurface(p);
        _driver.reset();
        std::error_code ec;
        std::filesystem::remove_all(_dir, ec);
        Log::SetEcho(true);
    }
    app::GameSession& session() { return *_driver->session(); }
    std::string log() const { return _out.str(); }

    bool ok = false;
    SDL_Surface* pictures[2] = {nullptr, nullptr};

private:
    std::filesystem::path _dir;
    std::ostringstream _out;
    std::unique_ptr<app::ScriptDriver> _driver;
};

TEST(SoftwareCanvas, DrawsEveryScreenAsSdlsRendererDoes) {
    for (const char* name :
         {"first_screen", "game_9", "launch", "pause", "shop", "privacy", "review", "rewarded"}) {
        Screen screen(name);
        ASSERT_TRUE(screen.ok) << screen.log();
        const FrameView& view = screen.session().View();
        SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(screen.pictures[0]);
        {
            SceneRenderer through(renderer);
            through.DrawView(view, 0, 0, view.width, view.height);
            SDL_RenderPresent(renderer);
            SceneRenderer straight(screen.pictures[1]);
            straight.DrawView(view, 0, 0, view.width, view.height);
        }
        SDL_DestroyRenderer(renderer);
        const Difference d = Compare(screen.pictures[0], screen.pictures[1]);
        std::printf("%-14s mean %.3f far %.4f%%\n", name, d.mean, d.far * 100);
        // Rounding, not truncating, blends: a level or so brighter where layers stack.
        EXPECT_LT(d.mean, 1.5) << name;
        EXPECT_LT(d.far, 0.0025) << name;
    }
}

// Drawn frame after frame only where it changed, a picture is what drawing every frame whole gives.
TEST(SoftwareCanvas, AFrameDrawnWhereItChangedIsTheWholeFrame) {
    for (const char* name : {"first_screen", "launch", "shop", "rewarded"}) {
        Screen screen(name);
        ASSERT_TRUE(screen.ok) << screen.log();
        const int w = screen.session().View().width, h = screen.session().View().height;
        {
            SceneRenderer stepping(screen.pictures[0]), redrawing(screen.pictures[1]);
            for (int frame = 0; frame < 40; ++frame) {
                screen.session().Frame(app::GameSession::kFrame);
                stepping.DrawView(screen.session().View(), 0, 0, w, h);
                redrawing.Invalidate();
                redrawing.DrawView(screen.session().View(), 0, 0, w, h);
            }
        }
        EXPECT_EQ(Compare(screen.pictures[0], screen.pictures[1]).mean, 0) << name;
    }
}

} // namespace
} // namespace vx::host
