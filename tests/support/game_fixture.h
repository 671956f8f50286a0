#pragma once
// A whole game on a fresh data folder, stepped at 60 frames per second and driven by taps, for scenario
// tests.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "app/game_session.h"
#include "context/game_context.h"
#include "game/game_controller.h"
#include "platform/local/local_ads.h"
#include "platform/log.h"
#include "platform/service_log.h"

namespace vx::testing {

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        dataDir_ = app::MakeTemporaryDataDir();
        Log::SetEcho(false);
    }
    void TearDown() override {
        session_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
        Log::SetEcho(true);
    }

    // Starts (or restarts) the game on the same folder; the start steps run in the first frame.
    void Launch(uint64_t seed = 1, const std::string& device = "phone") {
        session_.reset();
        app::SessionConfig config;
        config.dataDir = dataDir_;
        config.device = *app::ParseDeviceProfile(device);
        config.seed = seed;
        config.capInterstitials = capInterstitials;
        config.reducedMotion = systemReducedMotion;
        config.build = build;
        ServiceLog::Clear();
        session_ = std::make_unique<app::GameSession>(config);
        session_->Step();
    }
    // Launches at a level (stored first, as a returning player would have it) and starts it.
    void PlayLevel(int level, uint64_t seed = 1) {
        {
            app::SessionConfig config;
            config.dataDir = dataDir_;
            app::GameSession writer(config);
            writer.store().SetInt("Level", level);
        }
        Launch(seed);
        game()->GameStart();
        session_->Step();
    }

    GameController* game() { return session_->game(); }
    GameContext& context() { return session_->context(); }
    // The board of the level in play, in the scene, and its moves so far.
    RocketBoard& rockets() { return *game()->board; }
    const std::vector<puzzle::PlayedMove>& history() { return rockets().board().history(); }
    // The run's panel of kind P (screens/), shown or not.
    template <class P> P* panel() { return context().panels.Find<P>(); }
    Scene& scene() { return session_->scene(); }
    platform::KeyValueStore& store() { return session_->store(); }
    platform::Services& services() { return session_->services(); }
    void Frames(int64_t n) { session_->StepFrames(n); }
    void Seconds(double s) { session_->StepFrames(static_cast<int64_t>(s * 60 + 0.5)); }
    // Steps frames a millisecond apart, for answers from a real loopback server, until `done` holds; false
    // when it never did within `frames`.
    bool StepUntil(const std::function<bool()>& done, int frames = 20000) {
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            session_->Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

    bool Tap(const std::string& name) {
        GameObject* o = scene().Find(name);
        if (!o || !o->activeInHierarchy()) return false;
        auto p = app::GameSession::ScreenPointOf(scene(), o);
        if (!p) return false;
        scene().input().Tap(*p);
        session_->Step();
        return true;
    }
    bool Visible(const std::string& name) {
        GameObject* o = scene().Find(name);
        return o && o->activeInHierarchy();
    }
    Rocket* Tube(const std::string& name) {
        GameObject* o = scene().Find(name);
        return o ? o->GetComponent<Rocket>() : nullptr;
    }
    std::vector<int> Kinds(const std::string& rocket) {
        std::vector<int> out;
        if (Rocket* t = Tube(rocket))
            for (const auto& b : t->planets)
                out.push_back(b ? static_cast<int>(b->kind) : -1);
        return out;
    }
    std::size_t Sounds(const char* type) { return ServiceLog::Count("sound", type); }

    // Presses a named control of the topmost overlay that has it (an advertisement's close, a dialog's star),
    // as a player's tap there would.
    bool PressOverlay(const std::string& region) {
        auto p = app::GameSession::OverlayPointOf(scene(), region);
        if (!p) return false;
        scene().input().Tap(*p);
        session_->Step();
        return true;
    }
    // Watches the rewarded advertisement that the last tap opened: to the end of its countdown, then closes
    // it. The grant comes one frame after the close. `toTheEnd` false closes it at once, earning nothing.
    bool WatchAd(bool toTheEnd = true) {
        platform::LocalAdNetwork* ads = session_->ads();
        if (!ads || !ads->Showing()) return false;
        if (toTheEnd) Seconds(ads->settings().rewardedSeconds + 0.1);
        if (!PressOverlay("AdClose")) return false;
        Frames(2);
        return !ads->Showing();
    }

    std::filesystem::path dataDir_;
    std::unique_ptr<app::GameSession> session_;
    bool capInterstitials = true;            // as the advertising network's dashboard sets it
    std::optional<bool> systemReducedMotion; // what the device says of motion; none: nothing
    platform::BuildSettings build;           // the runs' addresses and switches
};

} // namespace vx::testing
