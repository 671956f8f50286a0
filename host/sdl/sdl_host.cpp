#include "host/sdl/sdl_host.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

#include "app/game_session.h"
#include "engine/draw_list.h"
#include "host/sdl/scene_renderer.h"
#include "host/sdl/sdl_audio.h"
#include "host/sdl/sdl_device.h"
#include "platform/log.h"
#include "platform/services.h"

namespace vx::host {
namespace {

// Where the game's picture sits in the window: the profile's shape, as large as fits, centred.
struct Viewport {
    int x = 0, y = 0, w = 1, h = 1;
};

Viewport FitViewport(int outW, int outH, const ScreenInfo& profile) {
    float aspect = static_cast<float>(profile.width) / static_cast<float>(profile.height);
    Viewport v;
    v.w = outW;
    v.h = static_cast<int>(std::lround(outW / aspect));
    if (v.h > outH) {
        v.h = outH;
        v.w = static_cast<int>(std::lround(outH * aspect));
    }
    v.w = std::max(v.w, 1);
    v.h = std::max(v.h, 1);
    v.x = (outW - v.w) / 2;
    v.y = (outH - v.h) / 2;
    return v;
}

// The profile's screen scaled to the viewport, safe area included.
ScreenInfo ScaledScreen(const ScreenInfo& profile, const Viewport& v) {
    float k = static_cast<float>(v.w) / static_cast<float>(profile.width);
    ScreenInfo s;
    s.width = v.w;
    s.height = v.h;
    s.dpi = profile.dpi * k;
    s.safeArea = {profile.safeArea.x * k, profile.safeArea.y * k, profile.safeArea.w * k,
                  profile.safeArea.h * k};
    return s;
}

void ApplyScreen(Scene& scene, const ScreenInfo& screen) {
    scene.screen() = screen;
    if (Canvas* c = scene.canvas()) c->Fit(screen.width, screen.height);
}

} // namespace

std::filesystem::path UserDataDir() {
    char* pref = SDL_GetPrefPath("Vexilor", "Vexilor");
    std::filesystem::path p = pref ? pref : "";
    SDL_free(pref);
    return p;
}

int RunWindow(const app::Options& options) {
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("window: SDL cannot start: ") + SDL_GetError());
        return 1;
    }
    if (IMG_Init(IMG_INIT_PNG) == 0)
        Log::Warning(std::string("window: PNG support missing: ") + IMG_GetError());
    TTF_Init();

    app::DeviceProfile profile = *app::ParseDeviceProfile(options.device);
    SDL_Rect usable{0, 0, 1280, 800};
    SDL_GetDisplayUsableBounds(0, &usable);
    float k =
        std::min({1.0f, 0.9f * usable.h / profile.screen.height, 0.9f * usable.w / profile.screen.width});
    int winW = std::max(160, static_cast<int>(profile.screen.width * k));
    int winH = std::max(284, static_cast<int>(profile.screen.height * k));
    SDL_Window* window = SDL_CreateWindow("Vexilor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, winW,
                                          winH, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        Log::Error(std::string("window: cannot open a window: ") + SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_Renderer* renderer =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        Log::Error(std::string("window: no renderer: ") + SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_Quit();
        return 1;
    }
    SDL_RendererInfo info;
    bool vsync = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC);
    int refresh = 60;
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window), &mode) == 0 && mode.refresh_rate > 0)
        refresh = mode.refresh_rate;

    // The game, its drawer and its sound go before the renderer and the libraries they use.
    {
        auto audio = std::make_shared<SdlAudio>();
        app::SessionConfig config;
        config.recordCalls = false; // a player's game
        config.dataDir = options.dataDir.empty() ? UserDataDir() : std::filesystem::path(options.dataDir);
        if (config.dataDir.empty()) config.dataDir = app::MakeTemporaryDataDir();
        config.device = profile;
        config.seed = options.seed;
        config.deviceOverride = std::make_shared<SdlDevice>(options.language);
        config.audio = audio;
        config.refreshRate = refresh;

        int outW = 0, outH = 0;
        SDL_GetRendererOutputSize(renderer, &outW, &outH);
        Viewport view = FitViewport(outW, outH, profile.screen);
        config.device.screen = ScaledScreen(profile.screen, view);
        app::GameSession session(config);
        Scene& scene = session.scene();
        SceneRenderer drawer(renderer);
        DrawList list;

        Uint64 freq = SDL_GetPerformanceFrequency();
        Uint64 last = SDL_GetPerformanceCounter();
        bool running = true, hidden = false, firstFrame = true;
        int64_t drawn = 0; // with --frames the window closes after that many drawn frames: start-up timing
        // Window points to the game picture's pixels.
        auto toView = [&](int wx, int wy) {
            int ww = 1, wh = 1;
            SDL_GetWindowSize(window, &ww, &wh);
            float sx = static_cast<float>(outW) / std::max(ww, 1),
                  sy = static_cast<float>(outH) / std::max(wh, 1);
            return Vec2{wx * sx - view.x, wy * sy - view.y};
        };
        while (running) {
            SDL_Event e;
            // A hidden window waits for events instead of spinning.
            bool have = hidden ? SDL_WaitEventTimeout(&e, 200) != 0 : SDL_PollEvent(&e) != 0;
            while (have) {
                switch (e.type) {
                case SDL_QUIT:
                    running = false;
                    break;
                case SDL_WINDOWEVENT:
                    if (e.window.event == SDL_WINDOWEVENT_MINIMIZED ||
                        e.window.event == SDL_WINDOWEVENT_HIDDEN)
                        hidden = true;
                    if (e.window.event == SDL_WINDOWEVENT_RESTORED ||
                        e.window.event == SDL_WINDOWEVENT_SHOWN || e.window.event == SDL_WINDOWEVENT_EXPOSED)
                        hidden = false;
                    if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                        SDL_GetRendererOutputSize(renderer, &outW, &outH);
                        view = FitViewport(outW, outH, profile.screen);
                        ApplyScreen(scene, ScaledScreen(profile.screen, view));
                    }
                    break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP: {
                    if (e.button.button != SDL_BUTTON_LEFT) break;
                    Vec2 p = toView(e.button.x, e.button.y);
                    if (e.type == SDL_MOUSEBUTTONDOWN)
                        scene.input().Press(p);
                    else
                        scene.input().Release(p);
                    break;
                }
                case SDL_MOUSEMOTION:
                    scene.input().Move(toView(e.motion.x, e.motion.y));
                    break;
                case SDL_MOUSEWHEEL: {
                    float notches = e.wheel.preciseY;
                    if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
                    scene.input().wheel += notches;
                    break;
                }
                case SDL_KEYDOWN:
                    if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)
                        scene.input().backPressed = true;
                    break;
                default:
                    break;
                }
                have = SDL_PollEvent(&e) != 0;
            }
            if (!running) break;
            Uint64 now = SDL_GetPerformanceCounter();
            double real = static_cast<double>(now - last) / static_cast<double>(freq);
            last = now;
            if (hidden) continue;
            float dt = static_cast<float>(std::min(real, 0.1));
            platform::OverlayStack* overlays = session.services().overlays;
            if (overlays)
                RouteInputToOverlays(scene.input(), *overlays, scene.screen().width, scene.screen().height,
                                     scene.clock().realtime);
            scene.Step(session.FrameTime(dt), real);
            session.PumpServices();

            BuildDrawList(scene, list);
            SDL_SetRenderDrawColor(renderer, 8, 10, 26, 255);
            SDL_RenderClear(renderer);
            SDL_Rect clip{view.x, view.y, view.w, view.h};
            SDL_RenderSetClipRect(renderer, &clip);
            drawer.DrawFrame(list, view.x, view.y, view.w, view.h);
            if (overlays)
                drawer.DrawOverlays(*overlays, scene.clock().realtime, view.x, view.y, view.w, view.h);
            SDL_RenderSetClipRect(renderer, nullptr);
            SDL_RenderPresent(renderer);
            if (options.frames && ++drawn >= *options.frames) running = false;
            if (firstFrame)
                firstFrame = false;
            else
                audio->MakePendingClips();
            if (!vsync) {
                // No vertical sync: sleep out the rest of the display's frame.
                double spent =
                    static_cast<double>(SDL_GetPerformanceCounter() - now) / static_cast<double>(freq);
                double frame = 1.0 / refresh;
                if (spent < frame) SDL_Delay(static_cast<Uint32>((frame - spent) * 1000));
            }
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
    return 0;
}

bool SaveScreenshot(Scene& scene, const std::string& file) {
    const ScreenInfo& s = scene.screen();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, s.width, s.height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        Log::Error(std::string("screenshot: no surface: ") + SDL_GetError());
        return false;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        Log::Error(std::string("screenshot: no renderer: ") + SDL_GetError());
        SDL_FreeSurface(surface);
        return false;
    }
    bool ok = false;
    {
        SceneRenderer drawer(renderer);
        DrawList list;
        BuildDrawList(scene, list);
        drawer.DrawFrame(list, 0, 0, s.width, s.height);
        if (platform::OverlayStack* overlays = scene.services() ? scene.services()->overlays : nullptr)
            drawer.DrawOverlays(*overlays, scene.clock().realtime, 0, 0, s.width, s.height);
        SDL_RenderPresent(renderer);
        ok = IMG_SavePNG(surface, file.c_str()) == 0;
        if (!ok) Log::Error("screenshot: cannot write " + file + ": " + IMG_GetError());
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    return ok;
}

} // namespace vx::host
