// One frame for every host: the frame's time rules, a picture that is drawn again only when it changed, and
// a window loop that waits for the display instead of spinning.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <SDL.h>

#include "engine/frame_pacer.h"
#include "host/sdl/sdl_host.h"
#include "support/game_fixture.h"

namespace vx {
namespace {

TEST(FramePacer, WaitsOutTheFrameAndNeverBurstsToCatchUp) {
    struct Step {
        double now;
        bool presented;
        double presentSeconds;
        double due; // expected after the frame
    };
    struct Row {
        const char* what;
        std::vector<Step> steps;
    };
    const double p = 1.0 / 60;
    const Row rows[] = {
        {"a quick frame waits for the rest of its period",
         {{0.002, true, 0.0001, p}, {p + 0.003, false, 0, 2 * p}}},
        {"a late frame starts the next at once, then the period holds",
         {{0.05, true, 0.0001, 0.05}, {0.051, true, 0.0001, 0.05 + p}}},
        {"presents that wait for the display pace the loop themselves",
         {{0.016, true, 0.014, p},
          {0.032, true, 0.014, 0.032},
          {0.048, true, 0.014, 0.048},
          {0.0485, false, 0, 0.048 + p}}},
    };
    for (const Row& r : rows) {
        FramePacer pacer(0, 60);
        for (const Step& s : r.steps) {
            pacer.FrameEnded(s.now, s.presented, s.presentSeconds);
            EXPECT_NEAR(pacer.due(), s.due, 1e-9) << r.what << " at " << s.now;
        }
    }
}

class GameFrame : public testing::GameFixture {};

TEST_F(GameFrame, AStallMovesTheGameOnByATenthOfASecondAndRealTimeByAllOfIt) {
    Launch();
    const FrameClock before = scene().clock();
    session_->Frame(5.0);
    EXPECT_NEAR(scene().clock().time - before.time, FrameClock::kMaxDeltaTime, 1e-6);
    EXPECT_NEAR(scene().clock().realtime - before.realtime, 5.0, 1e-9);
}

TEST_F(GameFrame, AStillLevelShowsOnePictureUntilItsClockTicks) {
    PlayLevel(2);
    Seconds(2); // the board has landed
    std::set<uint64_t> pictures;
    std::string clock;
    int ticks = 0;
    for (int i = 0; i < 120; ++i) {
        session_->Frame(app::GameSession::kFrame);
        pictures.insert(session_->View().signature);
        if (game()->timeText->text != clock) ++ticks;
        clock = game()->timeText->text;
    }
    EXPECT_EQ(pictures.size(), static_cast<std::size_t>(ticks))
        << "two seconds: a picture a tick of the clock";
    EXPECT_LE(ticks, 3);

    // The first screen's decorations move every frame.
    Launch();
    uint64_t previous = session_->View().signature;
    for (int i = 0; i < 10; ++i) {
        session_->Frame(app::GameSession::kFrame);
        EXPECT_NE(session_->View().signature, previous);
        previous = session_->View().signature;
    }
    EXPECT_EQ(session_->View().signature, previous) << "describing a frame again changes nothing";
}

// A game whose picture changes every `every` frames; with `hideAt`, it hides its window at that frame, as a
// player minimising it would.
class Blinker final : public FrameSource {
public:
    explicit Blinker(int every, int hideAt = -1) : _every(every), _hideAt(hideAt) {}
    Input& input() override { return _input; }
    void Resize(const ScreenInfo&) override {}
    void Frame(double) override {
        if (++frames != _hideAt) return _input.EndFrame();
        for (Uint32 id = 1; id < 1024; ++id) // the window open now, whatever its number
            if (SDL_Window* window = SDL_GetWindowFromID(id)) SDL_HideWindow(window);
        _input.EndFrame();
    }
    const FrameView& View() override {
        _view.width = 108;
        _view.height = 192;
        _view.signature = static_cast<uint64_t>(frames / _every);
        return _view;
    }
    int frameRate() const override { return 60; }
    int64_t frames = 0;

private:
    int _every, _hideAt;
    Input _input;
    FrameView _view;
};

struct WindowFolder {
    WindowFolder() : path(app::MakeTemporaryDataDir()) {}
    ~WindowFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
};

host::WindowOptions WindowOn(const std::filesystem::path& folder, int64_t frames) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    host::WindowOptions options;
    options.screen = {1080, 1920, 420, {0, 0, 1080, 1920}};
    options.dataFolder = folder;
    options.frames = frames;
    return options;
}

TEST(Window, RunsAtTheDisplaysRateAndDrawsOnlyWhatChanged) {
    setenv("SDL_VIDEODRIVER", "dummy", 1); // presenting returns at once here: only pacing holds the loop
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Log::SetEcho(false);
    struct Row {
        std::optional<int64_t> frames;
        std::optional<double> seconds;
    };
    WindowFolder folder;
    for (const Row& r : {Row{40, std::nullopt}, Row{std::nullopt, 0.5}}) {
        host::WindowOptions options;
        options.dataFolder = folder.path;
        options.screen = {1080, 1920, 420, {0, 0, 1080, 1920}};
        options.frames = r.frames;
        options.seconds = r.seconds;
        host::WindowRun run =
            host::RunWindow(options, [](const host::WindowParts&) { return std::make_unique<Blinker>(10); });
        ASSERT_EQ(run.exitCode, 0);
        if (r.frames) {
            EXPECT_EQ(run.frames, *r.frames);
        }
        if (r.seconds) {
            EXPECT_GE(run.seconds, *r.seconds);
            // Paced at 60 a second, never the hundreds a loop that trusts presenting runs.
            EXPECT_LE(run.frames, static_cast<int64_t>(run.seconds * 60) + 2);
        }
        EXPECT_EQ(run.drawn, run.frames / 10 + 1) << "a picture every tenth frame";
    }

    // Hidden, the window steps and draws nothing until it is shown again; the seconds still end the run.
    host::WindowOptions options;
    options.dataFolder = folder.path;
    options.screen = {1080, 1920, 420, {0, 0, 1080, 1920}};
    options.seconds = 0.5;
    host::WindowRun run =
        host::RunWindow(options, [](const host::WindowParts&) { return std::make_unique<Blinker>(1, 5); });
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_GE(run.seconds, 0.5);
    EXPECT_EQ(run.frames, 5) << "none after the one that hid it";
    EXPECT_EQ(run.drawn, 5);
    Log::SetEcho(true);
}

// A game that types: at its frames it puts key and pad events on the window's queue, as a player would, and
// writes down what the window handed it, frame by frame.
class Typist final : public FrameSource {
public:
    Typist(std::vector<std::pair<int, SDL_Event>> script, std::vector<std::string>& got)
        : _script(std::move(script)), _got(got) {}
    Input& input() override { return _input; }
    void Resize(const ScreenInfo&) override {}
    void Frame(double) override {
        ++_frames;
        std::string seen;
        if (_input.backPressed) seen += " back";
        if (_input.lookedAway) seen += " away";
        for (std::size_t i = 0; i < _input.keyCount; ++i)
            seen += " " + std::to_string(static_cast<int>(_input.keys[i]));
        if (_input.pointerDown) seen += " down";
        if (_input.pointerUp) seen += " up";
        if (!seen.empty()) _got.push_back(std::to_string(_frames) + ":" + seen);
        for (auto& [at, event] : _script)
            if (at == _frames) SDL_PushEvent(&event);
        _input.EndFrame();
    }
    const FrameView& View() override { return _view; }
    int frameRate() const override { return 60; }

private:
    int _frames = 0;
    std::vector<std::pair<int, SDL_Event>> _script;
    std::vector<std::string>& _got;
    Input _input;
    FrameView _view;
};

// A key of a US keyboard, unless it sits elsewhere (`at`, another layout's).
SDL_Event KeyDown(SDL_Keycode key, bool repeat = false, SDL_Scancode at = SDL_SCANCODE_UNKNOWN,
                  Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = at != SDL_SCANCODE_UNKNOWN ? at : SDL_GetScancodeFromKey(key);
    e.key.keysym.mod = mod;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

SDL_Event FocusLost() {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    e.window.windowID = 1;
    return e;
}

SDL_Event PadDown(SDL_GameControllerButton button) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERBUTTONDOWN;
    e.cbutton.button = static_cast<Uint8>(button);
    return e;
}

TEST(Window, KeysPadButtonsAndALostFocusReachTheGameAndF11TogglesFullScreen) {
    Log::SetEcho(false);
    WindowFolder folder;
    std::vector<std::string> got;
    const host::WindowRun run = host::RunWindow(WindowOn(folder.path, 12), [&](const host::WindowParts&) {
        return std::make_unique<Typist>(
            std::vector<std::pair<int, SDL_Event>>{
                {1, KeyDown(SDLK_ESCAPE)},
                {2, KeyDown(SDLK_3)},
                {3, KeyDown(SDLK_KP_0)},
                {4, KeyDown(SDLK_RETURN)},
                {4, KeyDown(SDLK_RETURN, true)}, // held: pressed once
                {5, KeyDown(SDLK_LEFT)},
                {5, KeyDown(SDLK_LEFT, true)}, // held: the focus goes on moving
                {6, KeyDown(SDLK_j)},          // means nothing here
                {7, PadDown(SDL_CONTROLLER_BUTTON_DPAD_UP)},
                {7, PadDown(SDL_CONTROLLER_BUTTON_X)},
                {8, PadDown(SDL_CONTROLLER_BUTTON_B)},
                {9, KeyDown(SDLK_F11)}, // the window's own: the game never sees it
                {10, FocusLost()},     // another window took the keys: the game is told
                // A French keyboard's A sits where a US one has its Q; its Z where the W is.
                {10, KeyDown(SDLK_a, false, SDL_SCANCODE_Q)},
                {10, KeyDown(SDLK_z, false, SDL_SCANCODE_W, KMOD_LCTRL)},
                {10, KeyDown(SDLK_w, false, SDL_SCANCODE_Z)},
            },
            got);
    });
    ASSERT_EQ(run.exitCode, 0);
    const auto k = [](Key key) { return " " + std::to_string(static_cast<int>(key)); };
    EXPECT_EQ(got, (std::vector<std::string>{"2: back", "3:" + k(Key::Pick3), "4:" + k(Key::Pick10),
                                             "5:" + k(Key::Confirm), "6:" + k(Key::Left) + k(Key::Left),
                                             "8:" + k(Key::Up) + k(Key::Undo), "9: back",
                                             "11: away" + k(Key::Pick13) + k(Key::Undo)}));
    EXPECT_TRUE(run.place.fullscreen) << "F11 turned full screen on";
    Log::SetEcho(true);
}

SDL_Event Click(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// The game reads one press a frame: taps that come within one frame reach it one a frame, none lost.
TEST(Window, TapsWithinOneFrameEachReachTheGameInTurn) {
    Log::SetEcho(false);
    WindowFolder folder;
    std::vector<std::string> got;
    const host::WindowRun run = host::RunWindow(WindowOn(folder.path, 8), [&](const host::WindowParts&) {
        return std::make_unique<Typist>(
            std::vector<std::pair<int, SDL_Event>>{
                {1, Click(SDL_MOUSEBUTTONDOWN, 0, 10)},
                {1, Click(SDL_MOUSEBUTTONUP, 0, 10)},
                {1, KeyDown(SDLK_3)}, // between the taps: it comes with the first
                {1, Click(SDL_MOUSEBUTTONDOWN, 0, 10)},
                {1, Click(SDL_MOUSEBUTTONUP, 0, 10)},
                {1, Click(SDL_MOUSEBUTTONDOWN, 0, 10)},
                {4, Click(SDL_MOUSEBUTTONUP, 0, 10)},   // a release alone,
                {4, Click(SDL_MOUSEBUTTONDOWN, 0, 10)}, // then a press: not a tap of one frame
                {4, Click(SDL_MOUSEBUTTONUP, 0, 10)},
            },
            got);
    });
    ASSERT_EQ(run.exitCode, 0);
    const std::string pick3 = " " + std::to_string(static_cast<int>(Key::Pick3));
    EXPECT_EQ(got, (std::vector<std::string>{"2:" + pick3 + " down up", "3: down up", "4: down", "5: up",
                                             "6: down up"}));

    // Taps on a hidden window, which steps nothing: they hold back nothing behind them, so the window comes
    // back when it is shown.
    SDL_Event hide{};
    hide.type = SDL_WINDOWEVENT;
    hide.window.event = SDL_WINDOWEVENT_HIDDEN;
    hide.window.windowID = 1;
    SDL_Event show = hide;
    show.window.event = SDL_WINDOWEVENT_SHOWN;
    got.clear();
    host::WindowOptions options = WindowOn(folder.path, 8);
    options.seconds = 3; // a window that never came back would stop here with fewer frames
    std::thread player;
    const host::WindowRun hidden = host::RunWindow(options, [&](const host::WindowParts&) {
        player = std::thread([show]() mutable {
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            for (int i = 0; i < 2; ++i) {
                SDL_Event down = Click(SDL_MOUSEBUTTONDOWN, 0, 10), up = Click(SDL_MOUSEBUTTONUP, 0, 10);
                SDL_PushEvent(&down);
                SDL_PushEvent(&up);
            }
            SDL_PushEvent(&show);
        });
        return std::make_unique<Typist>(std::vector<std::pair<int, SDL_Event>>{{2, hide}}, got);
    });
    player.join();
    ASSERT_EQ(hidden.exitCode, 0);
    EXPECT_EQ(hidden.frames, 8) << "shown again after the taps";
    Log::SetEcho(true);
}

TEST(Window, OpensWhereAndAsLargeAsItWasLeftAndForgetsAPlaceItCannotRead) {
    Log::SetEcho(false);
    WindowFolder folder;
    const std::filesystem::path file = folder.path / "window.json";
    auto make = [](const host::WindowParts&) { return std::make_unique<Blinker>(10); };
    struct Row {
        const char* what;
        std::string kept; // the file before the run; empty: none
        int w, h;         // the window's size in that run; 0: the default one
    };
    const Row rows[] = {
        {"a first run opens at its default size", "", 0, 0},
        {"a kept place is taken", R"({"x":40,"y":30,"width":300,"height":500,"fullscreen":false})", 300, 500},
        {"a damaged file is forgotten", "{\"x\":", 0, 0},
        {"a size beyond any display is brought within it",
         R"({"x":0,"y":0,"width":90000,"height":500,"fullscreen":false})", -1, 500},
    };
    int defaultW = 0, defaultH = 0;
    for (const Row& r : rows) {
        std::filesystem::remove(file);
        if (!r.kept.empty()) {
            std::ofstream out(file);
            out << r.kept;
        }
        const host::WindowRun run = host::RunWindow(WindowOn(folder.path, 3), make);
        ASSERT_EQ(run.exitCode, 0) << r.what;
        if (defaultW == 0) {
            defaultW = run.place.w;
            defaultH = run.place.h;
            EXPECT_GT(defaultW, 0);
        }
        if (r.w > 0) {
            EXPECT_EQ(run.place.w, r.w) << r.what;
        } else if (r.w == 0) {
            EXPECT_EQ(run.place.w, defaultW) << r.what;
        } else {
            EXPECT_LT(run.place.w, 90000) << r.what;
        }
        EXPECT_EQ(run.place.h, r.h > 0 ? r.h : defaultH) << r.what;
        // What the run ended with is what the next one finds.
        const std::optional<host::WindowPlace> saved = host::LoadWindowPlace(file);
        ASSERT_TRUE(saved) << r.what;
        EXPECT_EQ(saved->w, run.place.w) << r.what;
        EXPECT_EQ(saved->h, run.place.h) << r.what;
    }
    // A link planted at the name the place is written through is removed, never written through.
    const std::filesystem::path victim = folder.path / "victim.rc";
    std::ofstream(victim) << "victim text";
    std::filesystem::create_symlink(victim, folder.path / "window.json.part");
    Log::Clear();
    ASSERT_EQ(host::RunWindow(WindowOn(folder.path, 3), make).exitCode, 0);
    std::ifstream in(victim);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "victim text");
    EXPECT_TRUE(host::LoadWindowPlace(file));
    EXPECT_EQ(Log::Count("rather than writing through it"), 1u);
    Log::SetEcho(true);
}

TEST(Window, WithoutASoundDeviceSaysSoOnceAndPlaysOn) {
    Log::SetEcho(false);
    Log::Clear();
    WindowFolder folder;
    host::WindowOptions options = WindowOn(folder.path, 40);
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    const host::WindowRun run =
        host::RunWindow(options, [](const host::WindowParts&) { return std::make_unique<Blinker>(10); });
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.frames, 40);
    EXPECT_EQ(Log::Count("audio:"), 1u) << "not a line a frame";
    Log::SetEcho(true);
}

// A game that resizes its own window at given frames, as a player dragging its corner would, and keeps the
// screens the window handed it.
class Stretcher final : public FrameSource {
public:
    Stretcher(std::vector<std::pair<int, std::pair<int, int>>> sizes, std::vector<ScreenInfo>& screens)
        : _sizes(std::move(sizes)), _screens(screens) {}
    Input& input() override { return _input; }
    void Resize(const ScreenInfo& screen) override { _screens.push_back(screen); }
    void Frame(double) override {
        ++_frames;
        for (auto& [at, size] : _sizes)
            if (at == _frames)
                for (Uint32 id = 1; id < 1024; ++id)
                    if (SDL_Window* window = SDL_GetWindowFromID(id))
                        SDL_SetWindowSize(window, size.first, size.second);
        _input.EndFrame();
    }
    const FrameView& View() override { return _view; }
    int frameRate() const override { return 60; }

private:
    int _frames = 0;
    std::vector<std::pair<int, std::pair<int, int>>> _sizes;
    std::vector<ScreenInfo>& _screens;
    Input _input;
    FrameView _view;
};

// With the shape the window's to pick, a landscape window plays the landscape layout across all of it and a
// portrait one the profile's shape, switching as it is resized; the first window on a landscape display is
// landscape. A profile given keeps its shape.
TEST(Window, ALandscapeWindowPlaysTheLandscapeLayoutAndAPortraitOneThePhones) {
    Log::SetEcho(false);
    for (const bool follow : {true, false}) {
        SCOPED_TRACE(follow ? "the window's shape" : "a profile given");
        WindowFolder folder; // no kept place: the first window
        host::WindowOptions options = WindowOn(folder.path, 12);
        options.followShape = follow;
        std::vector<ScreenInfo> screens;
        const host::WindowRun run = host::RunWindow(options, [&](const host::WindowParts& parts) {
            screens.push_back(parts.screen);
            return std::make_unique<Stretcher>(
                std::vector<std::pair<int, std::pair<int, int>>>{{3, {1280, 720}}, {6, {450, 900}}}, screens);
        });
        ASSERT_EQ(run.exitCode, 0);
        ASSERT_EQ(screens.size(), 3u);
        if (follow) {
            EXPECT_GT(screens[0].width, screens[0].height) << "the dummy display is 1024 x 768";
            EXPECT_EQ(std::tie(screens[1].width, screens[1].height), std::make_tuple(1280, 720)) << "no bars";
            EXPECT_EQ(screens[1].safeArea.w, 1280.0f);
        } else {
            EXPECT_LT(screens[0].width, screens[0].height);
            EXPECT_EQ(std::tie(screens[1].width, screens[1].height), std::make_tuple(405, 720)) << "9:16, barred";
        }
        EXPECT_EQ(std::tie(screens[2].width, screens[2].height), std::make_tuple(450, 800)) << "9:16 again";
    }
    Log::SetEcho(true);
}

TEST(WindowPlace, IsMovedBackOntoADisplayOnlyWhenItsTitleBarIsOffThemAll) {
    const std::vector<host::DisplayArea> two{{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    struct Row {
        const char* what;
        host::WindowPlace place, expected;
    };
    const Row rows[] = {
        {"on the first display", {100, 100, 400, 700}, {100, 100, 400, 700}},
        {"on the second display", {2000, 50, 400, 700}, {2000, 50, 400, 700}},
        {"half off the bottom, the title bar shown", {100, 900, 400, 700}, {100, 900, 400, 700}},
        {"a display that was unplugged", {5000, 100, 400, 700}, {1520, 100, 400, 700}},
        {"above every display", {100, -600, 400, 700}, {100, 0, 400, 700}},
        {"taller than any display", {100, 0, 400, 3000}, {100, 0, 400, 1080}},
        {"smaller than a window may be", {100, 100, 10, 10}, {100, 100, 160, 284}},
        {"its title bar off every display, wider than the one it overlaps most",
         {2200, -690, 1500, 700},
         {1920, 0, 1500, 700}},
    };
    for (const Row& r : rows) {
        const std::optional<host::WindowPlace> got = host::PlaceOnDisplays(r.place, two, 160, 284);
        ASSERT_TRUE(got) << r.what;
        EXPECT_EQ(std::tie(got->x, got->y, got->w, got->h),
                  std::tie(r.expected.x, r.expected.y, r.expected.w, r.expected.h))
            << r.what;
    }
    EXPECT_FALSE(host::PlaceOnDisplays({0, 0, 400, 700}, {}, 160, 284)) << "no display at all";
}

} // namespace
} // namespace vx
