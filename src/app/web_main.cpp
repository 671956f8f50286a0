// The game as a web page: the browser calls one frame per animation frame and nothing here ever waits. The
// page's address picks what runs (host/web/pre.js turns it into options): the game on the player's data
// folder, or with `?script=NAME` the scripted driver on a script served beside the page, stepped a slice at
// a time, with its result on the page.

#include <SDL.h>
#include <SDL_ttf.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/game_session.h"
#include "app/options.h"
#include "app/script_driver.h"
#include "engine/draw_list.h"
#include "engine/ui.h"
#include "host/sdl/scene_renderer.h"
#include "host/sdl/sdl_input.h"
#include "host/web/web_audio.h"
#include "host/web/web_device.h"
#include "host/web/web_store.h"
#include "platform/build_settings.h"
#include "platform/http.h"
#include "platform/log.h"
#include "platform/services.h"

namespace vx::host {
namespace {

using nlohmann::json;

// The largest box of the profile's shape that fits the page, in whole CSS pixels; the canvas is given it.
EM_JS(void, vx_page_box, (int profileW, int profileH, int* w, int* h), {
    var k = Math.min(window.innerWidth / profileW, window.innerHeight / profileH);
    var bw = Math.max(1, Math.floor(profileW * k)), bh = Math.max(1, Math.floor(profileH * k));
    Module.canvas.style.width = bw + "px";
    Module.canvas.style.height = bh + "px";
    HEAP32[w >> 2] = bw;
    HEAP32[h >> 2] = bh;
});
EM_JS(void, vx_page_first_frame, (), {
    var page = window.vexilor || (window.vexilor = {});
    page.firstFrame = performance.now();
    if (Module.vxShown) Module.vxShown();
});
EM_JS(void, vx_page_script_done, (int ok, int line, const char* message), {
    var page = window.vexilor || (window.vexilor = {});
    page.scriptDone({done : true, ok : ok != 0, line : line, message : UTF8ToString(message)});
});
// The page's services folder beside it, as an absolute address without a trailing slash.
EM_JS(char*, vx_page_services, (), {
    var text = new URL("services", document.baseURI).href;
    while (text.endsWith("/"))
        text = text.slice(0, -1);
    var size = lengthBytesUTF8(text) + 1;
    var p = _malloc(size);
    stringToUTF8(text, p, size);
    return p;
});

// ?realtime=1: a script's frames at the pace of play, one game frame per sixtieth of a second.
EM_JS(int, vx_page_realtime, (), { return new URLSearchParams(location.search).has("realtime") ? 1 : 0; });

// The profile's screen at the size of the drawing surface; a page has no notch, so all of it is safe.
ScreenInfo CanvasScreen(const ScreenInfo& profile, int w, int h) {
    const float k = static_cast<float>(w) / static_cast<float>(profile.width);
    return {w, h, profile.dpi * k, {0, 0, static_cast<float>(w), static_cast<float>(h)}};
}

class Page {
public:
    explicit Page(app::Options options) : _options(std::move(options)) {}
    bool Open();
    void Frame();
    // For the page's own queries (the browser tests): see vx_page_query.
    json Query(const std::string& what, const std::string& name);

private:
    app::GameSession* CurrentSession() { return _driver ? _driver->session() : _session.get(); }
    Scene* CurrentScene() {
        app::GameSession* session = CurrentSession();
        return session ? &session->scene() : nullptr;
    }
    void StartGame();
    bool StartScript();
    // The tab was hidden: the level in play pauses at once, as the pause button would, since a hidden
    // page gets no animation frames to do it in.
    void Hidden();
    void HandleEvents();
    void FitCanvas();
    // How many fixed steps of 1/60 s this animation frame is due.
    int DueSteps();
    void StepGame();
    void StepScript();
    void FinishScript(const app::ScriptResult& result);
    void Draw();
    std::optional<Vec2> ToCanvas(Vec2 screen);

    app::Options _options;
    platform::BuildSettings _settings; // the page's: the services folder served beside it
    app::DeviceProfile _profile;
    SDL_Window* _window = nullptr;
    SDL_Renderer* _renderer = nullptr;
    std::unique_ptr<SceneRenderer> _drawer;
    DrawList _list;
    WebStore _store;
    std::shared_ptr<WebAudio> _audio;
    std::unique_ptr<app::GameSession> _session;
    // A script instead of the game.
    std::unique_ptr<app::ScriptDriver> _driver;
    std::vector<app::ScriptLine> _lines;
    std::size_t _nextLine = 0;
    int64_t _owed = 0;
    bool _scriptOver = false;
    std::ostringstream _scriptOut;

    int _boxW = 0, _boxH = 0; // CSS pixels
    int _outW = 1, _outH = 1; // drawing pixels
    double _last = 0, _carry = 0;
    bool _drawn = false;
    bool _realtime = false;
    std::vector<float> _work;    // milliseconds of our own work in each of the last frames, oldest first
    std::vector<float> _drawing; // and of it, drawing the frame
    std::size_t _workNext = 0;
    int _audioFrames = 0; // frames drawn since the first, while the sound is being made
};

bool Page::Open() {
    _profile = *app::ParseDeviceProfile(_options.device);
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0"); // a finger is a press once, as a finger
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("page: SDL cannot start: ") + SDL_GetError());
        return false;
    }
    TTF_Init();
    vx_page_box(_profile.screen.width, _profile.screen.height, &_boxW, &_boxH);
    _window = SDL_CreateWindow("Vexilor", 0, 0, _boxW, _boxH, SDL_WINDOW_ALLOW_HIGHDPI);
    if (!_window) {
        Log::Error(std::string("page: no canvas: ") + SDL_GetError());
        return false;
    }
    _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_ACCELERATED);
    if (!_renderer) {
        Log::Warning(std::string("page: no WebGL (") + SDL_GetError() + "); drawing in software");
        _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!_renderer) {
        Log::Error(std::string("page: no renderer: ") + SDL_GetError());
        return false;
    }
    SDL_GetRendererOutputSize(_renderer, &_outW, &_outH);
    _drawer = std::make_unique<SceneRenderer>(_renderer);

    // The services folder is served beside the page.
    if (_settings.servicesAddress.empty()) {
        char* services = vx_page_services();
        _settings.servicesAddress = services;
        std::free(services);
    }
    if (!_options.script.empty()) return StartScript();
    StartGame();
    emscripten_set_visibilitychange_callback(
        this, false, [](int, const EmscriptenVisibilityChangeEvent* e, void* page) -> EM_BOOL {
            if (e->hidden) static_cast<Page*>(page)->Hidden();
            return false;
        });
    return true;
}

void Page::StartGame() {
    _audio = std::make_shared<WebAudio>();
    app::SessionConfig config;
    config.recordCalls = false; // a player's game
    config.dataDir = WebStore::Folder();
    if (config.dataDir.empty()) {
        Log::Warning("store: the browser keeps no storage for this page; progress lasts while it is open");
        config.dataDir = app::MakeTemporaryDataDir();
    }
    config.device = _profile;
    config.device.screen = CanvasScreen(_profile.screen, _outW, _outH);
    config.seed = _options.seed;
    config.build = _settings;
    config.deviceOverride = std::make_shared<WebDevice>(_options.language);
    config.audio = _audio;
    config.refreshRate = 60;
    config.makeStoreAfterSeconds = 0.05; // a first visit's file, three frames in
    if (_options.traceStore)
        config.onStored = [this](std::string_view key, std::string_view value) { _store.Stored(key, value); };
    _session = std::make_unique<app::GameSession>(config);
}

bool Page::StartScript() {
    std::ifstream in(_options.script, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    app::ScriptParse parsed = app::ParseScript(text.str());
    const std::string name = std::filesystem::path(_options.script).filename().string();
    if (!in || parsed.error) {
        const std::string why = !in ? "cannot read the script" : *parsed.error;
        Log::Error("script: " + name + ": " + why);
        vx_page_script_done(0, 0, why.c_str());
        _scriptOver = true;
        return true;
    }
    app::ScriptDriver::Setup setup;
    // A script plays on a folder of its own unless the page names the store to play on.
    setup.dataDir =
        _options.dataDir.empty() ? app::MakeTemporaryDataDir() : std::filesystem::path(_options.dataDir);
    setup.device = _options.device;
    if (!_options.language.empty()) setup.language = _options.language;
    setup.seed = _options.seed;
    setup.build = _settings;
    setup.oweFrames = true;
    if (_options.traceStore)
        setup.onStored = [this](std::string_view key, std::string_view value) { _store.Stored(key, value); };
    _realtime = vx_page_realtime() != 0;
    _lines = std::move(parsed.lines);
    _driver = std::make_unique<app::ScriptDriver>(setup, _scriptOut);
    _driver->Begin();
    return true;
}

std::optional<Vec2> Page::ToCanvas(Vec2 screen) {
    // Drawing pixels to CSS pixels; a script's scene is drawn scaled to the canvas.
    Scene* scene = CurrentScene();
    if (!scene) return std::nullopt;
    const float k = static_cast<float>(_boxW) / static_cast<float>(scene->screen().width);
    return Vec2{screen.x * k, screen.y * k};
}

void Page::HandleEvents() {
    SDL_Event e;
    Scene* scene = _session ? &_session->scene() : nullptr; // a script takes no presses
    auto fromWindow = [&](float x, float y) {
        return Vec2{x * _outW / std::max(_boxW, 1), y * _outH / std::max(_boxH, 1)};
    };
    SDL_PumpEvents();
    const Input noScene{};
    // Touches reach the game as fingers; the mouse events SDL makes of them are passed over.
    auto isPress = [](const SDL_Event& ev) {
        if (ev.type == SDL_FINGERDOWN) return true;
        return ev.type == SDL_MOUSEBUTTONDOWN && ev.button.button == SDL_BUTTON_LEFT &&
               ev.button.which != SDL_TOUCH_MOUSEID;
    };
    while (host::NextEvent(e, scene ? scene->input() : noScene, isPress)) {
        if (!scene) continue;
        switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID) break;
            if (e.type == SDL_MOUSEBUTTONDOWN)
                scene->input().Press(fromWindow(e.button.x, e.button.y));
            else
                scene->input().Release(fromWindow(e.button.x, e.button.y));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID) scene->input().Move(fromWindow(e.motion.x, e.motion.y));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            // Fingers come as fractions of the canvas.
            const Vec2 p{e.tfinger.x * _outW, e.tfinger.y * _outH};
            if (e.type == SDL_FINGERDOWN)
                scene->input().Press(p);
            else if (e.type == SDL_FINGERUP)
                scene->input().Release(p);
            else
                scene->input().Move(p);
            break;
        }
        case SDL_MOUSEWHEEL: {
            float notches = e.wheel.preciseY;
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
            scene->input().wheel += notches;
            break;
        }
        case SDL_KEYDOWN:
            PressFromEvent(scene->input(), e);
            break;
        case SDL_TEXTINPUT:
            TypeFromEvent(scene->input(), e);
            break;
        default:
            break;
        }
    }
}

void Page::Hidden() {
    if (!_session) return;
    _session->scene().input().lookedAway = true;
    _session->Step();
    Draw();
}

void Page::FitCanvas() {
    int w = 0, h = 0;
    vx_page_box(_profile.screen.width, _profile.screen.height, &w, &h);
    if (w == _boxW && h == _boxH) return;
    _boxW = w;
    _boxH = h;
    SDL_SetWindowSize(_window, w, h);
    SDL_GetRendererOutputSize(_renderer, &_outW, &_outH);
    if (_session) {
        Scene& scene = _session->scene();
        scene.screen() = CanvasScreen(_profile.screen, _outW, _outH);
        if (Canvas* c = scene.canvas()) c->Fit(_outW, _outH);
    }
}

int Page::DueSteps() {
    // Fixed steps at 60 a second whatever the display's rate; a frame slightly early or late still counts
    // as one, and a long gap (a hidden tab) is not made up.
    const double now = emscripten_get_now() / 1000.0;
    const double elapsed = _last > 0 ? std::min(now - _last, 0.25) : app::GameSession::kFrame;
    _last = now;
    _carry += elapsed;
    int steps = static_cast<int>(_carry / app::GameSession::kFrame + 0.2);
    steps = std::min(steps, 8);
    _carry = std::max(_carry - steps * app::GameSession::kFrame, -0.5 * app::GameSession::kFrame);
    return steps;
}

void Page::StepGame() {
    for (int i = DueSteps(); i > 0; --i)
        _session->Step();
}

void Page::StepScript() {
    if (_scriptOver) return;
    // As many of the script's frames as fit in a slice of the browser's frame, but one at a time while an
    // answer from the network is awaited, so that the browser can deliver it between frames as it would
    // between a headless run's frames.
    const double until = emscripten_get_now() + 10.0;
    int due = _realtime ? DueSteps() : 0;
    while (emscripten_get_now() < until) {
        if (_owed > 0) {
            if (_realtime && due-- <= 0) return;
            _driver->session()->Step();
            --_owed;
            const platform::Http* http = _driver->session()->services().http;
            if (http && http->pending() > 0) return;
            continue;
        }
        if (_nextLine >= _lines.size()) {
            FinishScript({});
            return;
        }
        app::ScriptResult r = _driver->Execute(_lines[_nextLine++]);
        _owed += _driver->TakeOwedFrames();
        if (!r.ok) {
            FinishScript(r);
            return;
        }
    }
}

void Page::FinishScript(const app::ScriptResult& result) {
    _scriptOver = true;
    const std::string name = std::filesystem::path(_options.script).filename().string();
    if (!_scriptOut.str().empty()) Log::Info(_scriptOut.str());
    if (result.ok)
        Log::Info("script: " + name + " passed");
    else
        Log::Error(name + ":" + std::to_string(result.line) + ": " + result.message);
    vx_page_script_done(result.ok ? 1 : 0, result.line, result.message.c_str());
}

void Page::Draw() {
    SDL_SetRenderDrawColor(_renderer, 8, 10, 26, 255);
    SDL_RenderClear(_renderer);
    if (app::GameSession* session = CurrentSession()) {
        const FrameView& view = session->View();
        // A script's scene keeps its own profile's size and is scaled to the canvas.
        const bool scaled = view.width != _outW || view.height != _outH;
        SDL_RenderSetLogicalSize(_renderer, scaled ? view.width : 0, scaled ? view.height : 0);
        _drawer->DrawView(view, 0, 0, view.width, view.height);
    }
    SDL_RenderPresent(_renderer);
}

void Page::Frame() {
    const double start = emscripten_get_now();
    HandleEvents();
    FitCanvas();
    if (_driver)
        StepScript();
    else if (_session)
        StepGame();
    const double drawing = emscripten_get_now();
    Draw();
    const auto drawn = static_cast<float>(emscripten_get_now() - drawing);
    if (!_drawn) {
        _drawn = true;
        vx_page_first_frame();
    } else if (_audio && !_audio->complete()) {
        // Once the game is on screen: the audio device, then the clips, a few milliseconds a frame (the
        // effects first, then the music loops).
        if (_audioFrames == 1) _audio->Open();
        if (_audioFrames > 1) _audio->MakePendingClips();
        ++_audioFrames;
    }
    _store.Pump();
    constexpr std::size_t kKept = 600;
    const auto ms = static_cast<float>(emscripten_get_now() - start);
    if (_work.size() < kKept) {
        _work.push_back(ms);
        _drawing.push_back(drawn);
    } else {
        _drawing[_workNext % kKept] = drawn;
        _work[_workNext++ % kKept] = ms;
    }
}

json Page::Query(const std::string& what, const std::string& name) {
    Scene* scene = CurrentScene();
    if (!scene && what != "work" && what != "drawing") return nullptr;
    if (what == "locate") {
        std::optional<Vec2> p = app::GameSession::OverlayPointOf(*scene, name);
        if (!p) {
            GameObject* o = scene->Find(name);
            if (o && o->activeInHierarchy()) p = app::GameSession::ScreenPointOf(*scene, o);
        }
        std::optional<Vec2> css = p ? ToCanvas(*p) : std::nullopt;
        if (!css) return nullptr;
        return {{"x", css->x}, {"y", css->y}};
    }
    if (what == "text") {
        GameObject* o = scene->Find(name);
        Text* t = o ? o->GetComponent<Text>() : nullptr;
        if (!t) return nullptr;
        return t->text;
    }
    if (what == "visible") {
        GameObject* o = scene->Find(name);
        return o && o->activeInHierarchy();
    }
    if (what == "work" ||
        what == "drawing") { // our own milliseconds in each of the last frames, oldest first
        const std::vector<float>& kept = what == "work" ? _work : _drawing;
        json list = json::array();
        for (std::size_t i = 0; i < kept.size(); ++i)
            list.push_back(kept[(_workNext + i) % kept.size()]);
        return list;
    }
    if (what == "store") {
        platform::KeyValueStore* store = scene->services() ? scene->services()->store : nullptr;
        if (!store || !store->HasKey(name)) return nullptr;
        const std::string text = store->GetString(name, "\x01");
        if (text != "\x01") return text;
        return store->GetInt(name);
    }
    return nullptr;
}

Page* thePage = nullptr;

void FrameOfThePage(void*) {
    thePage->Frame();
}

} // namespace
} // namespace vx::host

extern "C" {
void vx_page_keep(); // host/web/page.js

// What the page shows, for whoever watches it: `locate NAME` (the CSS pixel point on the canvas at the
// centre of an object or of an overlay's control, or null), `text NAME`, `visible NAME`, `store KEY`.
// JSON text, valid until the next call.
// Another tab took the game over: no frame runs here again (the page says so).
EMSCRIPTEN_KEEPALIVE void vx_page_stop() {
    emscripten_pause_main_loop();
}

EMSCRIPTEN_KEEPALIVE const char* vx_page_query(const char* what, const char* name) {
    static std::string answer;
    answer = vx::host::thePage ? vx::host::thePage->Query(what, name).dump() : "null";
    return answer.c_str();
}
}

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    vx::app::Options options;
    if (auto error = vx::app::ParseOptions(args, options)) {
        vx::Log::Error("page: " + *error);
        return 2;
    }
    if (!vx::app::ParseDeviceProfile(options.device)) {
        vx::Log::Error("page: unknown device " + options.device);
        return 2;
    }
    if (options.quiet) vx::Log::SetEchoLevel(vx::LogLevel::Warning);
    vx_page_keep();
    // The page lives as long as the tab: nothing here is ever torn down.
    vx::host::thePage = new vx::host::Page(std::move(options));
    if (!vx::host::thePage->Open()) return 1;
    emscripten_set_main_loop_arg(vx::host::FrameOfThePage, nullptr, 0, 0);
    return 0;
}
