#pragma once
// One run of the game: the store on a data folder, the platform services, and the scene built and stepped at
// a fixed 60 frames per second. Ending a session and starting another on the same folder is what a player
// closing and reopening the game does.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/frame.h"
#include "engine/scene.h"
#include "platform/audio.h"
#include "platform/build_settings.h"
#include "platform/calendar.h"
#include "platform/device.h"
#include "platform/haptics.h"
#include "platform/http_client.h"
#include "platform/key_value_store.h"
#include "platform/services.h"

namespace vx {
class GameController;
struct GameContext;
} // namespace vx

namespace vx::platform {
class OverlayStack;
class LocalAdNetwork;
class Pumped;
class LocalNotifications;
class LocalReview;
class LocalWebView;
class LocalAnalytics;
class LocalDependencyCheck;
class LocalRemoteConfig;
class LocalMessaging;
class SqliteKeyValueStore;
} // namespace vx::platform

namespace vx::app {

struct DeviceProfile {
    std::string name = "phone";
    ScreenInfo screen;
};
// "phone", "tablet" or "WxH@DPI"; nothing for anything else.
std::optional<DeviceProfile> ParseDeviceProfile(const std::string& text);

struct SessionConfig {
    std::filesystem::path dataDir;
    DeviceProfile device;
    std::string language = "ENGLISH";  // the device's interface language
    std::optional<bool> reducedMotion; // the system's wish for less motion; none: it says nothing
    std::optional<uint64_t> seed;
    std::shared_ptr<platform::Device> deviceOverride; // the window host's own device, when there is one
    std::shared_ptr<platform::Audio> audio;           // none: sounds are recorded, not heard
    std::shared_ptr<platform::Calendar> calendar;     // none: the system's, in the local time zone
    int refreshRate = 60;                             // the display's
    bool capInterstitials = true;                     // off in scripted runs, which decide every outcome
    bool adsDecided = false; // every advertisement load waits until a driver decides it (fill or fail)
    // The calls into the services kept for asking (ServiceLog): drivers and tests; a player's run keeps none.
    bool recordCalls = true;
    // The network's library loads on a thread of its own and the first requests wait for it, so that no
    // frame does (a window's); otherwise the first request loads it.
    bool networkInBackground = false;
    // A store file not there yet (a first start) is made this many seconds into the run, after the first
    // picture, rather than before it (0); a web page's first visit otherwise waits for the database's code.
    double makeStoreAfterSeconds = 0;
    // Told about every write to the store once it is durable (a crash test's trace); none: nobody is told.
    std::function<void(std::string_view key, std::string_view value)> onStored;
    platform::BuildSettings build; // the run's addresses and switches
};

class GameSession final : public FrameSource {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    explicit GameSession(SessionConfig config);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // A host drives the run through these: input, one whole frame, what it shows.
    Input& input() override { return _scene->input(); }
    void Resize(const ScreenInfo& screen) override;
    void Frame(double realSeconds) override;
    const FrameView& View() override;
    int frameRate() const override;

    Scene& scene() { return *_scene; }
    platform::KeyValueStore& store() { return *_store; }
    GameController* game() const;
    const SessionConfig& config() const { return _config; }
    platform::LocalAdNetwork* ads() const { return _ads.get(); }
    platform::LocalRemoteConfig* remoteConfig() const { return _remoteConfig.get(); }
    // This run's services; tests put a fake in place of one of them here.
    platform::Services& services() { return _services; }
    // This run's shared state: its progress, switches, random numbers and controllers.
    GameContext& context() { return *_context; }

    // One frame of the fixed step, services pumped after it.
    void Step() { Frame(kFrame); }
    // Called after every frame (the monkey's and the driver's invariant checks).
    void OnFrame(std::function<void()> observer) { _onFrame = std::move(observer); }
    // The services' own work for this frame, run by Frame after the scene's step.
    void PumpServices();
    // The game time a frame of that length advances: none while a full-screen overlay covers the game.
    float FrameTime(float frame) const;
    void StepFrames(int64_t frames);
    // The screen point (pixels, top left origin) at the centre of an object: its rectangle, collider or
    // position.
    static std::optional<Vec2> ScreenPointOf(Scene& scene, GameObject* object);
    // The screen point at the centre of a named control of the overlays above the game (a dialog's button).
    static std::optional<Vec2> OverlayPointOf(Scene& scene, const std::string& name);

private:
    SessionConfig _config;
    std::unique_ptr<platform::KeyValueStore> _store;
    platform::SqliteKeyValueStore* _fileStore = nullptr; // _store, or the store it reports the writes of
    std::unique_ptr<platform::LocalNotifications>
        _notifications; // reads the store: made after it, gone before it
    std::shared_ptr<platform::Device> _device;
    std::shared_ptr<platform::Audio> _audio;
    std::unique_ptr<platform::Haptics> _haptics;
    std::shared_ptr<platform::Calendar> _calendar;
    std::unique_ptr<platform::OverlayStack> _overlays;
    std::unique_ptr<platform::LocalReview> _review;
    std::unique_ptr<platform::LocalWebView> _webView;
    std::unique_ptr<platform::LocalAdNetwork> _ads;
    std::unique_ptr<platform::HttpClient> _http;
    // Sends through the HTTP client and writes to the store's file: made after both, gone before both.
    std::unique_ptr<platform::LocalAnalytics> _analytics;
    // The online services reach the network through the HTTP client: made after it, gone before it.
    std::unique_ptr<platform::LocalDependencyCheck> _dependencies;
    std::unique_ptr<platform::LocalRemoteConfig> _remoteConfig;
    std::unique_ptr<platform::LocalMessaging> _messaging;
    platform::Services _services;              // this run's: the scene reaches them through its services()
    std::unique_ptr<GameContext> _context;     // handed to the scene: gone after it
    std::unique_ptr<TextMeasure> _textMeasure; // the scene measures with it: gone after the scene
    std::unique_ptr<Scene> _scene;
    std::vector<platform::Pumped*> _pumping; // this frame's services, copied from services.pumped
    std::function<void()> _onFrame;
    FrameView _view;
};

// A fresh folder under the system's temporary folder, for runs that must not touch the player's progress.
std::filesystem::path MakeTemporaryDataDir();

} // namespace vx::app
