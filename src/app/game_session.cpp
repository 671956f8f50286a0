/*
 * Sets up one run of the game and moves it forward frame by frame. The constructor opens the
 * store, makes each platform service, enters it in the shared Services record, and then builds the
 * scene on top. Frame carries the control: input is offered to the overlays, the scene steps, the
 * services in the pumped list do their work, and the observer is called. The order of construction
 * matters, because later services hold pointers or references to earlier ones, and the destructor
 * undoes the critical part by hand. The remaining functions parse device profiles, make a scratch
 * folder and turn objects into screen points.
 */
#include "app/game_session.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <limits>
#include <unistd.h>

#include "context/game_context.h"
#include "engine/camera.h"
#include "engine/physics.h"
#include "engine/random.h"
#include "engine/ui.h"
#include "game/game_controller.h"
#include "platform/build_settings.h"
#include "platform/headless_device.h"
#include "platform/local/local_ads.h"
#include "platform/local/local_analytics.h"
#include "platform/local/local_dependency_check.h"
#include "platform/local/local_haptics.h"
#include "platform/local/local_messaging.h"
#include "platform/local/local_notifications.h"
#include "platform/local/local_remote_config.h"
#include "platform/local/local_review.h"
#include "platform/local/local_web_view.h"
#include "platform/log.h"
#include "platform/overlay.h"
#include "platform/reporting_key_value_store.h"
#include "platform/sdl/ttf_text_measure.h"
#include "platform/service_log.h"
#include "platform/services.h"
#include "platform/sqlite/sqlite_key_value_store.h"
#include "scene/game_scene.h"

namespace vx::app {
namespace {

// The events table opens half a second into the run, well after the first picture.
constexpr double kAnalyticsOpenSeconds = 0.5;

} // namespace

// The text is kept as the profile's name even for a custom size. A result of nothing means the
// text was not understood.
std::optional<DeviceProfile> ParseDeviceProfile(const std::string& text) {
    DeviceProfile p;
    p.name = text;
    if (text == "phone") {
        // A tall phone with a notch: the top 110 pixels and the bottom gesture strip are outside the safe
        // area.
        p.screen = {1080, 1920, 420, {0, 110, 1080, 1920 - 110 - 60}};
        return p;
    }
    if (text == "tablet") {
        // The safe area starts 40 pixels down and is 2008 high, so it reaches the bottom edge of
        // the 2048.
        p.screen = {1536, 2048, 264, {0, 40, 1536, 2048 - 40}};
        return p;
    }
    // WxH@DPI
    int w = 0, h = 0, dpi = 0;
    // In "1080x1920@420" the x is at 4 and the @ at 9, so the numbers lie at 0 to 4, 5 to 9 and 10
    // to 13, ends excluded. An @ ahead of the first x is refused, which keeps each stretch from
    // running backwards.
    auto x = text.find('x'), at = text.find('@');
    if (x == std::string::npos || at == std::string::npos || at < x) return std::nullopt;
    auto num = [&](std::size_t from, std::size_t to, int& out) {
        const char* b = text.data() + from;
        const char* e = text.data() + to;
        // Reading must stop exactly at the end of the stretch, so stray characters, an empty
        // stretch, a value too big for int, zero and negatives are all refused.
        auto [ptr, ec] = std::from_chars(b, e, out);
        return ec == std::errc() && ptr == e && out > 0;
    };
    if (!num(0, x, w) || !num(x + 1, at, h) || !num(at + 1, text.size(), dpi)) return std::nullopt;
    if (w > 16384 || h > 16384 || dpi > 2000) return std::nullopt;
    // A custom screen has no notch or gesture strip: its safe area is the whole screen.
    p.screen = {w, h, static_cast<float>(dpi), {0, 0, static_cast<float>(w), static_cast<float>(h)}};
    return p;
}

std::filesystem::path MakeTemporaryDataDir() {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string templ = (base / "vexilor-XXXXXX").string();
    // mkdtemp creates the folder and writes its name over the six X characters, so it needs a
    // writable buffer that it can change in place.
    if (char* made = mkdtemp(templ.data())) return made;
    Log::Warning("session: cannot make a temporary data folder under " + base.string());
    // This path is only named here, not created; the process id keeps processes running at the
    // same time apart.
    return base / ("vexilor-" + std::to_string(getpid()));
}

GameSession::GameSession(SessionConfig config) : _config(std::move(config)) {
    // Set before any service is made, so the choice already holds for calls made during
    // construction.
    ServiceLog::SetRecording(_config.recordCalls);
    auto store = platform::SqliteKeyValueStore::Open(_config.dataDir / "vexilor.db",
                                                     platform::SqliteKeyValueStore::kDefaultOpenTimeout,
                                                     _config.makeStoreAfterSeconds);
    // A plain pointer to the file store, since SetMakeRoom is called on that type and _store may
    // soon hold a wrapper instead. Moving the unique_ptr does not move the store, so the pointer
    // stays good.
    _fileStore = store.get();
    _store = std::move(store);
    // The wrapper takes over the file store and must be in place before the first service is given
    // *_store; a service made earlier would write past it and go unreported.
    if (_config.onStored)
        _store = std::make_unique<platform::ReportingKeyValueStore>(std::move(_store), _config.onStored);
    _notifications = std::make_unique<platform::LocalNotifications>(*_store);
    _device = _config.deviceOverride;
    if (!_device)
        _device = std::make_shared<platform::HeadlessDevice>(platform::ParseSystemLanguage(_config.language),
                                                             _config.reducedMotion);
    platform::Services& services = _services;
    services.store = _store.get();
    services.dataFolder = _config.dataDir;
    services.device = _device.get();
    services.notifications = _notifications.get();
    // Services are pumped in the order they are added to this list.
    services.pumped.push_back(_notifications.get());
    services.pumped.push_back(_store.get()); // writes that wait for a busy file
    _haptics = std::make_unique<platform::LocalHaptics>();
    services.haptics = _haptics.get();
    _audio = _config.audio;
    services.audio = _audio.get();
    _calendar = _config.calendar ? _config.calendar : std::make_shared<platform::SystemCalendar>();
    services.calendar = _calendar.get();
    _overlays = std::make_unique<platform::OverlayStack>();
    services.overlays = _overlays.get();
    platform::LocalReview::Options review;
    review.webHost = _config.build.webHost;
    _review = std::make_unique<platform::LocalReview>(*_overlays, review);
    // The service keeps the address of the record, not its present contents, so entries filled in
    // further down, such as the HTTP client, can be reached through it later.
    _review->SetServices(&_services);
    services.review = _review.get();
    services.pumped.push_back(_review.get());
    _webView = std::make_unique<platform::LocalWebView>(
        platform::LocalWebView::ServicesFolder(_config.build.ServicesBase()));
    _webView->SetServices(&_services);
    services.webView = _webView.get();
    services.pumped.push_back(_webView.get());
    const platform::BuildSettings& build = _config.build;
    platform::LocalAdSettings ads;
    ads.testMode = build.adTestMode;
    ads.failRate = build.adFailRate;
    ads.latencySeconds = build.adLatencySeconds;
    ads.capInterstitials = _config.capInterstitials;
    // Overrides the build's settings: with endless latency no load settles by the passing of time,
    // which leaves the outcome to the driver. Test mode and random failures are turned off so that
    // they cannot decide it first.
    if (_config.adsDecided) {
        ads.testMode = false;
        ads.failRate = 0;
        ads.latencySeconds = std::numeric_limits<double>::infinity();
    }
    // Without a configured seed the value 1 is used, so the ad network's random outcomes start the
    // same in each such run.
    ads.seed = _config.seed.value_or(1);
    _ads = std::make_unique<platform::LocalAdNetwork>(ads, _overlays.get());
    services.ads = _ads.get();
    services.pumped.push_back(_ads.get());
    _http = platform::MakeHttpClient(_config.build.ServicesFolder(), _config.networkInBackground,
                                     _config.build.redirectHosts);
    services.http = _http.get();
    services.pumped.push_back(_http.get());
    platform::LocalAnalytics::Options analytics;
    analytics.openAfterSeconds = kAnalyticsOpenSeconds;
    analytics.collectorAddress = _config.build.collectorAddress;
    // The events go into the same database file as the player's values, which is why the two have
    // to share room on a full disk.
    _analytics = std::make_unique<platform::LocalAnalytics>(_config.dataDir / "vexilor.db", analytics);
    _analytics->SetServices(&_services);
    // On a full disk the events give way to the player's values.
    _fileStore->SetMakeRoom([analytics = _analytics.get()] { return analytics->GiveWay(); });
    services.analytics = _analytics.get();
    services.pumped.push_back(_analytics.get());
    const std::string servicesBase = _config.build.ServicesBase();
    // This and the two services after it take the HTTP client's raw pointer, so the client has to
    // exist by now and outlive them.
    _dependencies = std::make_unique<platform::LocalDependencyCheck>(_http.get(), servicesBase);
    services.dependencies = _dependencies.get();
    services.pumped.push_back(_dependencies.get());
    platform::LocalRemoteConfig::Options remote;
    remote.servicesBase = servicesBase;
    _remoteConfig = std::make_unique<platform::LocalRemoteConfig>(*_store, _http.get(), remote);
    services.remoteConfig = _remoteConfig.get();
    services.pumped.push_back(_remoteConfig.get());
    platform::LocalMessaging::Options messaging;
    messaging.servicesBase = servicesBase;
    _messaging = std::make_unique<platform::LocalMessaging>(*_store, _http.get(), messaging);
    services.messaging = _messaging.get();
    services.pumped.push_back(_messaging.get());

    _context = std::make_unique<GameContext>(_services, _config.build);
    // Without a seed the context's generator keeps the state it was made with.
    if (_config.seed) _context->random.Seed(*_config.seed);
    _textMeasure = std::make_unique<platform::TtfTextMeasure>();
    _scene = std::make_unique<Scene>();
    // Services, context, text measure, screen and clock are all given to the scene before
    // BuildGameScene, so the objects made there can already use them.
    _scene->SetServices(&_services);
    _scene->SetContext(_context.get());
    _scene->SetTextMeasure(_textMeasure.get());
    _scene->screen() = _config.device.screen;
    _scene->clock().displayRefreshRate = _config.refreshRate;
    scene::BuildGameScene(*_scene);
}

GameSession::~GameSession() {
    // The scene goes first, while every service it reaches is still there; then the services that reach
    // others (analytics and the online services through the HTTP client, which is still there to cancel
    // their transfers), then the rest in the members' order.
    _scene.reset();
    _messaging.reset();
    _remoteConfig.reset();
    _dependencies.reset();
    // The callback holds a raw pointer to the analytics, while the store lives on after this
    // destructor's body. It is cleared first so that a late write on a full disk cannot call into
    // a destroyed object.
    _fileStore->SetMakeRoom(nullptr);
    _analytics.reset();
    _http.reset(); // transfers in flight end here, without their completions
}

// The context keeps ownership. The result may be null, and callers such as the bot test for it.
GameController* GameSession::game() const {
    return _context->level.get();
}

void GameSession::Frame(double realSeconds) {
    // Overlays get the input before the scene steps, so a tap on a dialog can be taken there and
    // not reach the game underneath.
    RouteInputToOverlays(_scene->input(), *_overlays, _scene->screen().width, _scene->screen().height,
                         _scene->clock().realtime);
    // The scene gets two times. Under a full-screen overlay a frame of 1/60 s passes 0 as game
    // time and still 1/60 as real time.
    _scene->Step(FrameTime(FrameClock::DeltaFor(realSeconds)), realSeconds);
    PumpServices();
    // Called last, so the observer sees the frame with the services' work already done.
    if (_onFrame) _onFrame();
}

const FrameView& GameSession::View() {
    // The description is written into a member that is used again, so the returned reference shows
    // new contents after the next call and is valid only as long as the session.
    DescribeFrame(*_scene, _overlays.get(), _view);
    return _view;
}

void GameSession::Resize(const ScreenInfo& screen) {
    _scene->screen() = screen;
    // The canvas is refitted by hand because storing the new size does not touch it; a scene
    // without a canvas just keeps the size.
    if (Canvas* c = _scene->canvas()) c->Fit(screen.width, screen.height);
}

int GameSession::frameRate() const {
    const FrameClock& clock = _scene->clock();
    // A positive target wins over the display's rate. With no target, a display of 120 gives 120
    // and one reporting 0 gives 1, so a caller can divide by the result.
    return clock.targetFrameRate > 0 ? clock.targetFrameRate : std::max(1, clock.displayRefreshRate);
}

float GameSession::FrameTime(float frame) const {
    // A full-screen overlay (an advertisement, a dialog) covers the game as another app's window would: the
    // game's time stands still under it, while real time, and the overlay's own countdown, go on.
    return _overlays && _overlays->ModalUp() ? 0.0f : frame;
}

void GameSession::PumpServices() {
    // Read once after the scene's step, so all services of a frame are pumped with the same time.
    const double now = _scene->clock().realtime;
    // A copy, since a pump may add or remove services; kept between frames so that it allocates once.
    _pumping = _services.pumped;
    // A service added by a pump gets its first turn in the next frame. One removed before its turn
    // is still called in this frame, so it has to stay alive until the loop ends.
    for (platform::Pumped* p : _pumping)
        p->Pump(now);
}

void GameSession::StepFrames(int64_t frames) {
    for (int64_t i = 0; i < frames; ++i)
        Step();
}

std::optional<Vec2> GameSession::ScreenPointOf(Scene& scene, GameObject* object) {
    if (!object) return std::nullopt;
    // Interface objects are placed through the canvas and all others through the main camera, so
    // the rectangle decides which conversion applies. Whether the object is active is not looked
    // at; the bot's Tap checks that itself.
    if (RectTransform* r = object->rect()) {
        Canvas* canvas = scene.canvas();
        if (!canvas) return std::nullopt;
        return canvas->UiToScreen(r->worldRect().Center());
    }
    Camera* cam = scene.mainCamera();
    if (!cam) return std::nullopt;
    // The collider's centre is preferred, as it is the area a tap has to hit and may lie away from
    // the object's own position.
    if (auto* c = object->GetComponent<BoxCollider2D>()) return cam->WorldToScreen(c->WorldBounds().Center());
    return cam->WorldToScreen(object->transform().position().xy());
}

std::optional<Vec2> GameSession::OverlayPointOf(Scene& scene, const std::string& name) {
    platform::OverlayStack* overlays = scene.services() ? scene.services()->overlays : nullptr;
    if (!overlays) return std::nullopt;
    // The overlay canvas is made anew for the current screen size and time, so the point fits the
    // overlay as it stands now, even after a resize.
    const platform::OverlayCanvas canvas = platform::OverlayCanvas::ForScreen(
        scene.screen().width, scene.screen().height, scene.clock().realtime);
    std::optional<platform::OverlayRect> region = overlays->FindRegion(name, canvas.view);
    // A control that is not showing gives nothing, so a caller can ask again each frame until it
    // appears, as the bot does with an advertisement's close control.
    if (!region) return std::nullopt;
    Vec2 p;
    // The region is in the overlay canvas's own units; ToScreen writes the pixel position into p.
    canvas.ToScreen(region->centerX(), region->centerY(), p.x, p.y);
    return p;
}

} // namespace vx::app
