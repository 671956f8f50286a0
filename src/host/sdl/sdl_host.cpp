#include "host/sdl/sdl_host.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/frame_pacer.h"
#include "host/sdl/raster_cache.h"
#include "host/sdl/scene_renderer.h"
#include "host/sdl/sdl_audio.h"
#include "host/sdl/sdl_device.h"
#include "host/sdl/sdl_input.h"
#include "host/sdl/window_place.h"
#include "platform/log.h"
#include "platform/picture_codec.h"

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

// The landscape layout's screen, a desktop's: the game's picture fills a landscape window at this shape's
// density scaled to the window's width.
constexpr ScreenInfo kLandscape{1920, 1080, 96, {0, 0, 1920, 1080}};

// Where the picture goes in a window of that size, and the screen the game plays on there.
std::pair<Viewport, ScreenInfo> Layout(int outW, int outH, const ScreenInfo& profile, bool followShape) {
    if (followShape && outW > outH) {
        const float k = static_cast<float>(outW) / static_cast<float>(kLandscape.width);
        ScreenInfo s{outW, outH, kLandscape.dpi * k,
                     {0, 0, static_cast<float>(outW), static_cast<float>(outH)}};
        return {Viewport{0, 0, outW, outH}, s};
    }
    const Viewport v = FitViewport(outW, outH, profile);
    return {v, ScaledScreen(profile, v)};
}

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// With VX_STARTUP_CLOCK set to the launcher's CLOCK_MONOTONIC nanoseconds (bench/figures sets it), says when
// the first frame was up: start-up timed to the picture, beside the bare SDL2 program's.
void ReportFirstFrame() {
    const char* launched = std::getenv("VX_STARTUP_CLOCK");
    if (!launched) return;
    const auto now =
        std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
    std::fprintf(stderr, "first frame %.2f ms after launch\n", (now - std::atoll(launched)) / 1e6);
}

const Color kBars = Color::Hex(0x080a1a);

// Where a window's frames are drawn, always by the software canvas: into the window's own pixels (or into a
// 32-bit picture copied there when those are of another format), which needs no graphics library at all: no
// start-up of one, none of its memory. Where a window has no pixels of its own to give, into a picture
// streamed as one texture a frame to a renderer, the graphics card's if there is one.
class WindowPicture {
public:
    explicit WindowPicture(SDL_Window* window) : _window(window) {}
    ~WindowPicture() {
        Drop();
        if (_renderer) SDL_DestroyRenderer(_renderer);
    }
    WindowPicture(const WindowPicture&) = delete;
    WindowPicture& operator=(const WindowPicture&) = delete;

    // Takes the window's size, again after every change of it.
    bool Begin() {
        Drop();
        if (!_renderer) _surface = SDL_GetWindowSurface(_window);
        if (_surface) {
            const Uint32 format = _surface->format->format;
            if (format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888) return true;
            _staging =
                SDL_CreateRGBSurfaceWithFormat(0, _surface->w, _surface->h, 32, SDL_PIXELFORMAT_ARGB8888);
            return _staging != nullptr;
        }
        if (!_renderer) {
            _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
            if (!_renderer) _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE);
            if (!_renderer) return false;
        }
        int w = 1, h = 1;
        SDL_GetRendererOutputSize(_renderer, &w, &h);
        w = std::max(w, 1);
        h = std::max(h, 1);
        _staging = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        _texture = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
        if (_texture) SDL_SetTextureBlendMode(_texture, SDL_BLENDMODE_NONE);
        return _staging && _texture;
    }
    SDL_Surface* target() const { return _staging ? _staging : _surface; }
    void Size(int& w, int& h) const {
        const SDL_Surface* t = target();
        w = t ? t->w : 1;
        h = t ? t->h : 1;
    }
    // Shows the picture, or only the parts of it given (in its pixels); through a renderer that waits for
    // the display, this waits too.
    void Present(const std::vector<RasterRect>* parts = nullptr) {
        if (_renderer) {
            SDL_UpdateTexture(_texture, nullptr, _staging->pixels, _staging->pitch);
            SDL_RenderCopy(_renderer, _texture, nullptr, nullptr);
            SDL_RenderPresent(_renderer);
            return;
        }
        if (!parts) {
            if (_staging) SDL_BlitSurface(_staging, nullptr, _surface, nullptr);
            SDL_UpdateWindowSurface(_window);
            return;
        }
        // What the window system copies is what changed: a turning light's edges, not the whole picture.
        _rects.clear();
        for (const RasterRect& r : *parts) {
            SDL_Rect rect{r.x, r.y, r.w, r.h};
            if (_staging) SDL_BlitSurface(_staging, &rect, _surface, &rect);
            _rects.push_back(rect);
        }
        if (!_rects.empty()) SDL_UpdateWindowSurfaceRects(_window, _rects.data(), static_cast<int>(_rects.size()));
    }

private:
    void Drop() {
        if (_texture) SDL_DestroyTexture(_texture);
        if (_staging) SDL_FreeSurface(_staging);
        _texture = nullptr;
        _staging = nullptr;
        _surface = nullptr;
    }
    SDL_Window* _window;
    SDL_Renderer* _renderer = nullptr;
    SDL_Surface* _surface = nullptr; // the window's own
    SDL_Surface* _staging = nullptr;
    SDL_Texture* _texture = nullptr;
    std::vector<SDL_Rect> _rects;
};

// The window and the libraries it uses, closed in order on every path, unless the process ends right after:
// quitting SDL closes the audio device, which waits for its buffer to drain, and unloads libraries, which
// waits for any other thread's loading.
struct Window {
    SDL_Window* window = nullptr;
    bool exitAfter = false;
    ~Window() {
        if (exitAfter) return;
        if (window) SDL_DestroyWindow(window);
        TTF_Quit();
        SDL_Quit();
    }
};

} // namespace

std::filesystem::path UserDataDir() {
    char* pref = SDL_GetPrefPath("Vexilor", "Vexilor");
    std::filesystem::path p = pref ? pref : "";
    SDL_free(pref);
    return p;
}

WindowRun RunWindow(const WindowOptions& options, const GameMaker& make) {
    WindowRun run;
    const Clock::time_point start = Clock::now();
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // The window's own pixels as the system gives them (X11's shared memory), not a texture of a graphics
    // library that SDL would otherwise start for them.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("window: SDL cannot start: ") + SDL_GetError());
        run.exitCode = 1;
        return run;
    }
    Window w;
    w.exitAfter = options.exitAfter;
    TTF_Init();

    const ScreenInfo& profile = options.screen;
    const std::filesystem::path dataFolder = options.dataFolder.empty() ? UserDataDir() : options.dataFolder;
    SDL_Rect usable{0, 0, 1280, 800};
    SDL_GetDisplayUsableBounds(0, &usable);
    // A first window of the profile's shape, as large as fits; on a landscape display, when the shape is
    // the window's to pick, a landscape one.
    const ScreenInfo& first = options.followShape && usable.w > usable.h ? kLandscape : profile;
    const float fill = &first == &kLandscape ? 0.8f : 0.9f;
    float k = std::min({1.0f, fill * usable.h / first.height, fill * usable.w / first.width});
    constexpr int kMinW = 160, kMinH = 284;
    WindowPlace place{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                      std::max(kMinW, static_cast<int>(first.width * k)),
                      std::max(kMinH, static_cast<int>(first.height * k)), false};
    // Where the player left it, if that is still on a display.
    const std::filesystem::path placeFile =
        dataFolder.empty() ? std::filesystem::path() : dataFolder / "window.json";
    if (std::optional<WindowPlace> kept = placeFile.empty() ? std::nullopt : LoadWindowPlace(placeFile)) {
        std::vector<DisplayArea> displays;
        for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i)
            if (SDL_Rect r; SDL_GetDisplayUsableBounds(i, &r) == 0) displays.push_back({r.x, r.y, r.w, r.h});
        if (std::optional<WindowPlace> fitted = PlaceOnDisplays(*kept, displays, kMinW, kMinH))
            place = *fitted;
    }
    if (options.fullscreen) place.fullscreen = *options.fullscreen;
    w.window = SDL_CreateWindow("Vexilor", place.x, place.y, place.w, place.h,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                                    (place.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
    if (!w.window) {
        Log::Error(std::string("window: cannot open a window: ") + SDL_GetError());
        run.exitCode = 1;
        return run;
    }
    auto picture = std::make_unique<WindowPicture>(w.window); // goes before the window
    if (!picture->Begin()) {
        Log::Error(std::string("window: nothing to draw with: ") + SDL_GetError());
        run.exitCode = 1;
        return run;
    }
    int refresh = 60;
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(w.window), &mode) == 0 && mode.refresh_rate > 0)
        refresh = mode.refresh_rate;

    // The game, its drawer and its sound go before the window and the libraries they use.
    auto audio = std::make_shared<SdlAudio>();
    WindowParts parts;
    parts.device = std::make_shared<SdlDevice>(options.language);
    parts.audio = audio;
    parts.refreshRate = refresh;
    parts.dataFolder = dataFolder;
    int outW = 0, outH = 0;
    auto outputSize = [&] { picture->Size(outW, outH); };
    outputSize();
    Viewport view;
    ScreenInfo screen;
    std::tie(view, screen) = Layout(outW, outH, profile, options.followShape);
    parts.screen = screen;
    // Before the game, whose start loads libraries on another thread: the drawer starts a thread of its own.
    SceneRenderer drawer(picture->target());
    if (!options.cacheFolder.empty())
        drawer.SetCache(std::make_shared<RasterCache>(options.cacheFolder));
    else if (!parts.dataFolder.empty())
        drawer.SetCache(std::make_shared<RasterCache>(parts.dataFolder / "rasters"));
    std::unique_ptr<FrameSource> game = make(parts);
    if (!game) {
        run.exitCode = 1;
        return run;
    }

    // Window points to the game picture's pixels.
    auto toView = [&](int wx, int wy) {
        int ww = 1, wh = 1;
        SDL_GetWindowSize(w.window, &ww, &wh);
        float sx = static_cast<float>(outW) / std::max(ww, 1),
              sy = static_cast<float>(outH) / std::max(wh, 1);
        return Vec2{wx * sx - view.x, wy * sy - view.y};
    };
    // The window's place out of full screen, as it is moved and sized: the frame's corner, which is where a
    // window manager puts a window asked for at a point (the inner corner, kept, crept down by the title
    // bar's height at every start), and the inner size, which is what a window is asked for at.
    auto fullscreen = [&] { return (SDL_GetWindowFlags(w.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; };
    auto noteWindowed = [&] {
        if (fullscreen()) return;
        SDL_GetWindowPosition(w.window, &place.x, &place.y);
        SDL_GetWindowSize(w.window, &place.w, &place.h);
        int top = 0, left = 0, bottom = 0, right = 0;
        if (SDL_GetWindowBordersSize(w.window, &top, &left, &bottom, &right) == 0) {
            place.x -= left;
            place.y -= top;
        }
    };
    if (!place.fullscreen) noteWindowed();
    GamePads pads;
    FramePacer pacer(SecondsSince(start), game->frameRate());
    double last = SecondsSince(start);
    bool running = true, hidden = false, dirty = true, audioAdded = false;
    uint64_t drawnSignature = 0;
    auto over = [&] {
        return (options.frames && run.frames >= *options.frames) ||
               (options.seconds && SecondsSince(start) >= *options.seconds);
    };
    while (running && !over()) {
        if (hidden) {
            // A hidden or minimised window draws nothing and steps nothing: it waits for the events that
            // bring it back.
            SDL_WaitEventTimeout(nullptr, 100);
        } else {
            const double wait = pacer.due() - SecondsSince(start);
            if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
        }
        SDL_Event e;
        Input& input = game->input();
        // A hidden window steps nothing, so no frame would take a press held for it, nor the events behind
        // it (the one that shows the window again among them): a hidden window's presses are let go.
        if (hidden) input.pointerDown = input.pointerUp = false;
        SDL_PumpEvents();
        while (NextEvent(e, input, [](const SDL_Event& ev) {
            return ev.type == SDL_MOUSEBUTTONDOWN && ev.button.button == SDL_BUTTON_LEFT;
        })) {
            switch (e.type) {
            case SDL_QUIT:
                running = false;
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    hidden = true;
                    input.lookedAway = true;
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    input.lookedAway = true;
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_EXPOSED:
                    hidden = false;
                    break;
                case SDL_WINDOWEVENT_MOVED:
                    noteWindowed();
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    noteWindowed();
                    if (picture->Begin()) drawer.Retarget(picture->target());
                    outputSize();
                    std::tie(view, screen) = Layout(outW, outH, profile, options.followShape);
                    game->Resize(screen);
                    break;
                default:
                    break;
                }
                dirty = true; // whatever the window went through, its picture is drawn again
                break;
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET:
                drawer.Clear(); // the textures went with the device
                dirty = true;
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (e.button.button != SDL_BUTTON_LEFT) break;
                Vec2 p = toView(e.button.x, e.button.y);
                if (e.type == SDL_MOUSEBUTTONDOWN)
                    input.Press(p);
                else
                    input.Release(p);
                break;
            }
            case SDL_MOUSEMOTION:
                input.Move(toView(e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEWHEEL: {
                float notches = e.wheel.preciseY;
                if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
                input.wheel += notches;
                break;
            }
            case SDL_KEYDOWN:
                if (e.key.keysym.sym == SDLK_F11) {
                    if (!e.key.repeat) {
                        noteWindowed();
                        SDL_SetWindowFullscreen(w.window, fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
                        dirty = true;
                    }
                    break;
                }
                PressFromEvent(input, e);
                break;
            case SDL_CONTROLLERBUTTONDOWN:
                PressFromEvent(input, e);
                break;
            case SDL_TEXTINPUT:
                TypeFromEvent(input, e);
                break;
            case SDL_CONTROLLERDEVICEADDED:
            case SDL_CONTROLLERDEVICEREMOVED:
                pads.Handle(e);
                break;
            case SDL_AUDIODEVICEADDED:
                if (!e.adevice.iscapture) audioAdded = true;
                break;
            default:
                break;
            }
        }
        if (!running) break;
        if (options.raiseWanted && options.raiseWanted()) {
            if (SDL_GetWindowFlags(w.window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) {
                SDL_ShowWindow(w.window);
                SDL_RestoreWindow(w.window);
            }
            SDL_RaiseWindow(w.window);
            Log::Info("window: brought to the front for a second start");
            hidden = false;
            dirty = true;
        }
        const double now = SecondsSince(start);
        const double real = now - last;
        last = now;
        // A window going out of sight still steps the frame that tells the game so.
        if (hidden && !input.lookedAway) continue;

        game->Frame(real);
        if (hidden) continue;
        ++run.frames;
        const FrameView& frame = game->View();
        const bool draw = dirty || frame.signature != drawnSignature;
        double presentSeconds = 0;
        if (draw) {
            if (dirty) {
                drawer.FillOpaque(0, 0, outW, outH, kBars); // around the picture
                drawer.Invalidate();
            }
            const bool whole = dirty;
            drawer.DrawView(frame, view.x, view.y, view.w, view.h);
            const double before = SecondsSince(start);
            picture->Present(whole ? nullptr : drawer.Changed());
            presentSeconds = SecondsSince(start) - before;
            drawnSignature = frame.signature;
            dirty = false;
            if (++run.drawn == 1) ReportFirstFrame();
        }
        // Sound waits until the first picture is up: the device opens after the second frame, and the clips
        // are made a piece a frame from then on. Without one the game plays silent, and asks again only when
        // a device comes or after a while.
        if (run.frames > 1 && !audio->open()) audio->StartWhenDue(SecondsSince(start), audioAdded);
        audioAdded = false;
        if (run.frames > 2) audio->MakePendingClips();
        if (run.frames == 3) pads.Start(); // the game pads' system, once the picture is up
        pacer.SetRate(game->frameRate());
        pacer.FrameEnded(SecondsSince(start), draw, presentSeconds);
    }
    game.reset();
    if (options.exitAfter) audio->Leave(); // silenced; the device ends with the process
    noteWindowed();
    place.fullscreen = fullscreen();
    run.place = place;
    if (!placeFile.empty()) SaveWindowPlace(placeFile, place);
    run.seconds = SecondsSince(start);
    Log::Info("window: " + std::to_string(run.frames) + " frames, " + std::to_string(run.drawn) + " drawn");
    return run;
}

bool ShowMessage(const std::string& title, const std::string& text) {
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(), nullptr) == 0;
}

bool SaveScreenshot(const FrameView& view, const std::string& file) {
    const int w = std::max(view.width, 1), h = std::max(view.height, 1);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        Log::Error(std::string("screenshot: no surface: ") + SDL_GetError());
        return false;
    }
    platform::Picture picture;
    {
        SceneRenderer drawer(surface);
        drawer.DrawView(view, 0, 0, w, h);
    }
    // The ARGB words as the RGBA bytes a PNG holds.
    picture.width = w;
    picture.height = h;
    picture.rgba.resize(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) +
                                                            static_cast<std::ptrdiff_t>(y) * surface->pitch);
        uint8_t* out = picture.rgba.data() + static_cast<std::size_t>(y) * w * 4;
        for (int x = 0; x < w; ++x, out += 4) {
            const uint32_t p = row[x];
            out[0] = static_cast<uint8_t>(p >> 16);
            out[1] = static_cast<uint8_t>(p >> 8);
            out[2] = static_cast<uint8_t>(p);
            out[3] = static_cast<uint8_t>(p >> 24);
        }
    }
    SDL_FreeSurface(surface);
    std::string png, why;
    if (!platform::EncodePng(picture, png, why)) {
        Log::Error("screenshot: cannot encode " + file + ": " + why);
        return false;
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(png.data(), static_cast<std::streamsize>(png.size()));
    out.close();
    if (!out) {
        Log::Error("screenshot: cannot write " + file);
        return false;
    }
    return true;
}

} // namespace vx::host
