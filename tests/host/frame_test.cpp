// One frame for every host: the frame's time rules, a picture that is drawn again only when it changed, and
// a window loop that waits for the display instead of spinning.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>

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
        if (ui()->timeText->text != clock) ++ticks;
        clock = ui()->timeText->text;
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

TEST(Window, RunsAtTheDisplaysRateAndDrawsOnlyWhatChanged) {
    setenv("SDL_VIDEODRIVER", "dummy", 1); // presenting returns at once here: only pacing holds the loop
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Log::SetEcho(false);
    struct Row {
        std::optional<int64_t> frames;
        std::optional<double> seconds;
    };
    for (const Row& r : {Row{40, std::nullopt}, Row{std::nullopt, 0.5}}) {
        host::WindowOptions options;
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

} // namespace
} // namespace vx
