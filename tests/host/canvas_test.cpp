// The software canvas draws what SDL's own renderer draws: every screen of the screenshot scripts, the
// same frame through both, compared pixel by pixel.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <filesystem>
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

TEST(SoftwareCanvas, DrawsEveryScreenAsSdlsRendererDoes) {
    Log::SetEcho(false);
    for (const char* name :
         {"first_screen", "game_9", "launch", "pause", "shop", "privacy", "review", "rewarded"}) {
        const std::filesystem::path dir = app::MakeTemporaryDataDir();
        std::ostringstream out;
        {
            app::ScriptDriver::Setup setup;
            setup.dataDir = dir;
            app::ScriptDriver driver(setup, out);
            const auto script =
                std::filesystem::path(VX_SOURCE_DIR) / "docs/screens/scripts" / (std::string(name) + ".vxs");
            ASSERT_EQ(app::RunScript(script, driver, out), 0) << out.str();
            const FrameView& view = driver.session()->View();
            SDL_Surface* sdl =
                SDL_CreateRGBSurfaceWithFormat(0, view.width, view.height, 32, SDL_PIXELFORMAT_ARGB8888);
            SDL_Surface* canvas =
                SDL_CreateRGBSurfaceWithFormat(0, view.width, view.height, 32, SDL_PIXELFORMAT_ARGB8888);
            SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(sdl);
            {
                SceneRenderer through(renderer);
                through.DrawView(view, 0, 0, view.width, view.height);
                SDL_RenderPresent(renderer);
                SceneRenderer straight(canvas);
                straight.DrawView(view, 0, 0, view.width, view.height);
            }
            const Difference d = Compare(sdl, canvas);
            std::printf("%-14s mean %.3f far %.4f%%\n", name, d.mean, d.far * 100);
            // Rounding, not truncating, blends: a level or so brighter where layers stack.
            EXPECT_LT(d.mean, 1.5) << name;
            EXPECT_LT(d.far, 0.0025) << name;
            SDL_DestroyRenderer(renderer);
            SDL_FreeSurface(sdl);
            SDL_FreeSurface(canvas);
        }
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    Log::SetEcho(true);
}

} // namespace
} // namespace vx::host
