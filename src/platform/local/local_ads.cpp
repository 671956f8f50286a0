/*
 * Simulates an ad network inside the process: ads load after a delay, fill or fail by a seeded
 * roll and a frequency cap, draw themselves on the overlay stack and report back through
 * callbacks. Each ad is a Handle core kept in `_handles`, plus a thin wrapper given to the game;
 * the wrapper owns a reference to the core, and the core knows the wrapper weakly. Pump drives it
 * all: it sets the clock `_now`, drops finished cores, ticks the others and then delivers queued
 * notifications. Without calls to Pump no load completes by itself, no reward is earned by time
 * and no callback runs.
 */
#include "platform/local/local_ads.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"
#include "platform/service_log.h"

namespace vx::platform {

namespace {

constexpr OverlayColor kNight = OverlayColor::Hex(0x0b0e24);
constexpr OverlayColor kGlass = OverlayColor::Hex(0x1d2250, 0.96f);
constexpr OverlayColor kAmber = OverlayColor::Hex(0xf3c151);
constexpr OverlayColor kWhite = OverlayColor::Hex(0xffffff);
constexpr OverlayColor kMuted = OverlayColor::Hex(0xb8bde6);
constexpr OverlayColor kInk = OverlayColor::Hex(0x1a1440); // words on a green face

class LocalBanner;
class LocalInterstitial;
class LocalRewarded;

} // namespace

// The network's side of one handle: its state, and the overlay it shows. The game's side is a thin wrapper
// that holds the callbacks; this outlives it while it is on screen.
class LocalAdNetwork::Handle : public Overlay, public std::enable_shared_from_this<Handle> {
public:
    // An ad goes from Idle through Loading to Loaded or Failed, and a full-screen one on to
    // Showing and Done. Load can start it again from any state but Showing and Destroyed. A banner
    // does not enter Showing; it stays Loaded while on screen.
    enum class State { Idle, Loading, Loaded, Failed, Showing, Done, Destroyed };

    Handle(LocalAdNetwork* network, Kind kind, std::string unit)
        : _network(network), kind(kind), unit(std::move(unit)) {}

    LocalAdNetwork* _network;
    Kind kind;
    std::string unit;
    State state = State::Idle;
    BannerPosition position = BannerPosition::Bottom;
    // On the `_now` clock, like `shownAt`.
    double loadDue = 0;
    bool willFail = false;
    double shownAt = 0;
    bool earned = false;
    bool bannerWanted = false; // Show() called and not hidden since
    // The wrapper's address, used to find this core in Decide and the queries. It is compared, not
    // followed; `wrapperAlive` tells whether the wrapper still exists.
    const void* wrapper = nullptr;
    std::function<void()> opened, closed, rewarded;
    std::function<void(const std::string&)> failed;
    std::weak_ptr<void> wrapperAlive;

    void Load() {
        // Refusing while Showing keeps the ad on screen from losing its state, without which Earn
        // and Close would do nothing.
        if (state == State::Showing || state == State::Destroyed) return;
        state = State::Loading;
        const double latency = _network->_settings.testMode ? 0 : _network->_settings.latencySeconds;
        // Even a latency of zero completes in a Tick, not inside this call, so the caller can
        // finish setting up before a result arrives.
        loadDue = _network->_now + latency;
        std::uniform_real_distribution<double> roll(0, 1);
        // In test mode the roll is skipped and the generator does not advance. Otherwise each load
        // takes one roll, so the same seed and order of loads give the same results.
        willFail = !_network->_settings.testMode && roll(_network->_random) < _network->_settings.failRate;
    }

    void CompleteLoad(bool fill, const std::string& why) {
        // Loaded is accepted too, so that Decide can turn an ad that has already filled into a
        // failed one.
        if (state != State::Loading && state != State::Loaded) return;
        if (fill) {
            state = State::Loaded;
            // The game may call Show on a banner before it has loaded; the request is remembered
            // and carried out here.
            if (kind == Kind::Banner && bannerWanted) PutOnScreen();
            return;
        }
        state = State::Failed;
        // The queued call holds a shared pointer, so the core lives until the call is delivered
        // even if it leaves `_handles` before that. This needs the core to be owned by a
        // shared_ptr, as the Create methods arrange.
        auto self = shared_from_this();
        _network->Notify(self, [self, why] {
            if (self->failed) self->failed(why);
        });
    }

    bool IsLoaded() const { return state == State::Loaded; }

    void Show() {
        if (kind == Kind::Banner) {
            bannerWanted = true;
            if (state == State::Loaded) PutOnScreen();
            return;
        }
        // One load serves one showing: after Close the state is Done, so the ad must be loaded
        // again before it can be shown.
        if (state != State::Loaded) {
            Log::Info("ads: " + unit + " was shown before it loaded; nothing to show");
            return;
        }
        state = State::Showing;
        // Set before the overlay is pushed, because Describe and CloseAvailable measure from it.
        // Clearing `earned` lets a core that is loaded again earn once more.
        shownAt = _network->_now;
        earned = false;
        if (kind == Kind::Interstitial) _network->_lastInterstitialShown = _network->_now;
        ServiceLog::Record("ads-shown", kind == Kind::Interstitial ? "interstitial" : "rewarded", {unit});
        PutOnScreen();
        auto self = shared_from_this();
        _network->Notify(self, [self] {
            if (self->opened) self->opened();
        });
    }

    void Hide() {
        // Clearing the wish also keeps a load still under way from putting the banner on screen
        // when it completes.
        bannerWanted = false;
        TakeOffScreen();
    }

    // Final: Load refuses this state, and Show needs a loaded ad. The game gets no closed callback
    // for it.
    void Destroy() {
        TakeOffScreen();
        state = State::Destroyed;
    }

    void Earn() {
        // Earns at most once per showing, and only while the ad is up, so a rewarded ad closed
        // early cannot earn afterwards.
        if (state != State::Showing || kind != Kind::Rewarded || earned) return;
        earned = true;
        ServiceLog::Record("ads-earned", unit);
        auto self = shared_from_this();
        _network->Notify(self, [self] {
            if (self->rewarded) self->rewarded();
        });
    }

    void Close() {
        if (state != State::Showing) return;
        // Leaving Showing first makes a second Close return at the top, so each showing reports
        // one close. A reward earned earlier is already queued ahead of it and reaches the game
        // first.
        state = State::Done;
        TakeOffScreen();
        ServiceLog::Record("ads-closed", unit, {earned ? "earned" : "not earned"});
        auto self = shared_from_this();
        _network->Notify(self, [self] {
            if (self->closed) self->closed();
        });
    }

    bool CloseAvailable() const {
        if (kind == Kind::Rewarded) return true; // closing early is allowed and earns nothing
        return _network->_now - shownAt >= _network->_settings.interstitialCloseAfter;
    }

    void Tick() {
        // The failure rolled in Load is checked first. The frequency cap is judged when the load
        // completes, not when it was asked for, so an early request can still fill if its latency
        // carries it past the quiet time.
        if (state == State::Loading && _network->_now >= loadDue) {
            if (willFail)
                CompleteLoad(false, "no fill");
            else if (kind == Kind::Interstitial && !_network->InterstitialMayFill(_network->_now))
                CompleteLoad(false, "no fill: frequency cap");
            else
                CompleteLoad(true, "");
        }
        if (state == State::Showing && kind == Kind::Rewarded && !earned &&
            _network->_now - shownAt >= _network->_settings.rewardedSeconds)
            Earn();
    }

    // False without an overlay stack. Ads then still run through their states, but nothing is
    // drawn.
    bool OnScreen() const { return _network->_overlays && _network->_overlays->Contains(this); }

    // Overlay
    void Describe(OverlayFrame& f, const OverlayView& view) const override {
        const float w = view.width, h = view.height;
        if (kind == Kind::Banner) {
            const float bh = 130, y = position == BannerPosition::Top ? 120 : h - kBannerStripHeight;
            f.RoundedRect({20, y, w - 40, bh}, 24, kGlass, kAmber.WithAlpha(0.6f), 3);
            f.RoundedRect({44, y + bh / 2 - 26, 84, 52}, 14, kAmber);
            f.Text("Ad", {44, y + bh / 2 - 26, 84, 52}, 34, kNight);
            f.Text("More rocket puzzles from Vexilor Studio", {150, y + 20, w - 200, bh - 40}, 36, kWhite,
                   OverlayTextAlign::Left);
            return;
        }
        f.RoundedRect({0, 0, w, h}, 0, kNight);
        // Leaves 40 units on each side until the card reaches 920: a view 800 wide gives 720, and
        // one 1080 wide gives 920.
        const OverlayRect card = OverlayRect::Centered(w / 2, h / 2, std::min(w - 80, 920.0f), 1180);
        f.RoundedRect(card, 44, kGlass, kAmber.WithAlpha(0.8f), 4);
        // What the test network advertises: the studio's planets, a line and a call to action.
        const float cx = w / 2;
        f.Sprite("planet/2/5", OverlayRect::Centered(cx, card.y + 300, 300, 300));
        f.Sprite("planet/3/9", OverlayRect::Centered(cx - 250, card.y + 360, 150, 150));
        f.Sprite("planet/4/2", OverlayRect::Centered(cx + 250, card.y + 360, 150, 150));
        f.Text("Vexilor Studio", {card.x, card.y + 500, card.w, 100}, 76, kAmber);
        f.Text("Sort the planets, launch the rockets", {card.x + 40, card.y + 605, card.w - 80, 60}, 40,
               kWhite);
        f.Text("Test advertisement", {card.x, card.y + 670, card.w, 56}, 34, kMuted);
        const OverlayRect action = OverlayRect::Centered(cx, card.y + card.h - 130, 560, 140);
        f.Sprite("button/green/560x140", action);
        f.Text("PLAY FREE", action, 56, kInk);
        // `shownAt` was taken from the clock given to Pump, so `view.realtime` has to run on that
        // same clock.
        const double elapsed = view.realtime - shownAt;
        if (kind == Kind::Rewarded) {
            // The lower bound keeps the division for the bar below from dividing by zero.
            const double length = std::max(_network->_settings.rewardedSeconds, 0.001);
            // Rounds up so that a started second counts in full: with a length of 15 and 3.2
            // elapsed, 11.8 reads as 12. The text is held at 1 or more, since the time may run out
            // a moment before Tick marks the reward.
            const int left = static_cast<int>(std::ceil(length - elapsed));
            f.Text(earned ? "Reward earned! Close to collect it."
                          : "Reward in " + std::to_string(std::max(left, 1)) + " s",
                   {card.x, card.y + 770, card.w, 70}, 48, earned ? kAmber : kWhite);
            // The countdown as a bar that fills.
            const OverlayRect track{card.x + 90, card.y + 860, card.w - 180, 26};
            const auto done = static_cast<float>(std::clamp(elapsed / length, 0.0, 1.0));
            f.RoundedRect(track, 13, kNight, kWhite.WithAlpha(0.3f), 2);
            if (done > 0)
                f.RoundedRect({track.x, track.y, std::max(track.w * done, 26.0f), track.h}, 13, kAmber);
            if (!earned) f.Text("Closing now earns nothing", {card.x, card.y + 900, card.w, 56}, 34, kMuted);
        }
        // The "Ad" mark and the close control in the top corners, below a phone's notch.
        f.RoundedRect({40, 150, 100, 60}, 16, kAmber);
        f.Text("Ad", {40, 150, 100, 60}, 38, kNight);
        const OverlayRect close = OverlayRect::Centered(w - 100, 180, 120, 120);
        f.RoundedRect(close, 60, kGlass, kWhite.WithAlpha(0.7f), 4);
        if (CloseAvailable()) {
            f.Sprite("icon/close", OverlayRect::Centered(close.centerX(), close.centerY(), 70, 70));
            // The name must match the one tested in OnPress. The region is added only once closing
            // is allowed; until then the seconds left are drawn in its place.
            f.Region("AdClose", close);
        } else {
            const int left =
                static_cast<int>(std::ceil(_network->_settings.interstitialCloseAfter - elapsed));
            f.Text(std::to_string(std::max(left, 1)), close, 56, kWhite);
        }
    }

    void OnPress(const std::string& region) override {
        if (region == "AdClose" && CloseAvailable()) Close();
    }
    // For a banner this has no effect, because Close acts only on an ad in Showing.
    void OnBack() override {
        if (CloseAvailable()) Close();
    }
    bool Modal() const override { return kind != Kind::Banner; }

private:
    void PutOnScreen() {
        // The check prevents a second entry on the stack when a banner is shown again or reloaded
        // while visible.
        if (_network->_overlays && !OnScreen()) _network->_overlays->Push(this);
    }
    void TakeOffScreen() {
        // Also reached by ads that were not pushed, for example when a hidden banner is destroyed.
        if (_network->_overlays) _network->_overlays->Remove(this);
    }
};

namespace {

// The game's side of each handle: what it calls, and the callbacks it sets.
class LocalBanner final : public BannerAd {
public:
    // The wrapper shares ownership of the core, so its calls work even after Pump has dropped the
    // core from `_handles`. The core points back to the network, which must therefore outlive any
    // use of the wrapper.
    explicit LocalBanner(std::shared_ptr<LocalAdNetwork::Handle> core) : _core(std::move(core)) {}
    void Load(const AdRequest&) override { _core->Load(); }
    void Show() override { _core->Show(); }
    void Hide() override { _core->Hide(); }
    void Destroy() override { _core->Destroy(); }
    std::shared_ptr<LocalAdNetwork::Handle> _core;
};

class LocalInterstitial final : public InterstitialAd {
public:
    explicit LocalInterstitial(std::shared_ptr<LocalAdNetwork::Handle> core) : _core(std::move(core)) {}
    void Load(const AdRequest&) override { _core->Load(); }
    bool IsLoaded() const override { return _core->IsLoaded(); }
    void Show() override { _core->Show(); }
    void Destroy() override { _core->Destroy(); }
    std::shared_ptr<LocalAdNetwork::Handle> _core;
};

class LocalRewarded final : public RewardedAd {
public:
    explicit LocalRewarded(std::shared_ptr<LocalAdNetwork::Handle> core) : _core(std::move(core)) {}
    void Load(const AdRequest&) override { _core->Load(); }
    bool IsLoaded() const override { return _core->IsLoaded(); }
    void Show() override { _core->Show(); }
    std::shared_ptr<LocalAdNetwork::Handle> _core;
};

// Points the core's notifications at the wrapper's callbacks, for as long as the wrapper lives.
template <class W> void Wire(const std::shared_ptr<W>& wrapper, LocalAdNetwork::Handle& core) {
    // A strong pointer here would form a cycle, wrapper to core to callback to wrapper, and
    // neither would be freed.
    std::weak_ptr<W> weak = wrapper;
    core.wrapper = wrapper.get();
    core.wrapperAlive = wrapper;
    core.failed = [weak](const std::string& why) {
        if (auto w = weak.lock()) {
            // Read at delivery, so the game can set callbacks after creating the ad. The copy lets
            // a handler replace its own callback while it runs, and the locked pointer keeps the
            // wrapper alive if the handler drops it.
            auto call = w->onFailedToLoad;
            if (call) call(why);
        }
    };
    // A banner reports failures only; it has no opening or closing of its own.
    if constexpr (!std::is_same_v<W, LocalBanner>) {
        core.opened = [weak] {
            if (auto w = weak.lock()) {
                auto call = w->onOpening;
                if (call) call();
            }
        };
        core.closed = [weak] {
            if (auto w = weak.lock()) {
                auto call = w->onClosed;
                if (call) call();
            }
        };
    }
    if constexpr (std::is_same_v<W, LocalRewarded>) {
        core.rewarded = [weak] {
            if (auto w = weak.lock()) {
                auto call = w->onUserEarnedReward;
                // The reward is the same for every unit: one "reward".
                if (call) call("reward", 1);
            }
        };
    }
}

} // namespace

// `overlays` may be null. It is not owned, and must outlive the network, whose destructor still
// uses it.
LocalAdNetwork::LocalAdNetwork(LocalAdSettings settings, OverlayStack* overlays)
    : _settings(settings), _overlays(overlays), _random(settings.seed) {}

// The stack holds plain pointers, and a core may still be on it here.
LocalAdNetwork::~LocalAdNetwork() {
    for (auto& h : _handles)
        if (_overlays) _overlays->Remove(h.get());
}

// Keeps the callback for the next Pump instead of calling it at once. A second call before that
// Pump replaces the first callback.
void LocalAdNetwork::Initialize(std::function<void(const std::vector<AdapterStatus>&)> done) {
    _initialized = std::move(done);
    _initializeDue = true;
}

std::shared_ptr<BannerAd> LocalAdNetwork::CreateBanner(const std::string& unitId, BannerPosition position) {
    auto core = std::make_shared<Handle>(this, Kind::Banner, unitId);
    ServiceLog::Record("ads-created", "banner", {unitId});
    core->position = position;
    auto wrapper = std::make_shared<LocalBanner>(core);
    // Wired before it is returned, so a failure finds its way to the wrapper from the first Load
    // on.
    Wire(wrapper, *core);
    _handles.push_back(core);
    return wrapper;
}

std::shared_ptr<InterstitialAd> LocalAdNetwork::CreateInterstitial(const std::string& unitId) {
    auto core = std::make_shared<Handle>(this, Kind::Interstitial, unitId);
    ServiceLog::Record("ads-created", "interstitial", {unitId});
    auto wrapper = std::make_shared<LocalInterstitial>(core);
    Wire(wrapper, *core);
    _handles.push_back(core);
    return wrapper;
}

std::shared_ptr<RewardedAd> LocalAdNetwork::CreateRewarded(const std::string& unitId) {
    auto core = std::make_shared<Handle>(this, Kind::Rewarded, unitId);
    ServiceLog::Record("ads-created", "rewarded", {unitId});
    auto wrapper = std::make_shared<LocalRewarded>(core);
    Wire(wrapper, *core);
    _handles.push_back(core);
    return wrapper;
}

// Both conditions must hold. With a quiet start of 60, a gap of 120 and the last interstitial
// shown at 100, filling starts again at 220. The gap counts from the start of that showing, not
// from its close.
bool LocalAdNetwork::InterstitialMayFill(double now) const {
    if (!_settings.capInterstitials) return true;
    return now >= _settings.quietStartSeconds &&
           now - _lastInterstitialShown >= _settings.interstitialGapSeconds;
}

// Queues instead of calling, so game code does not run in the middle of a state change here. The
// handle is stored beside the call to keep the core alive.
void LocalAdNetwork::Notify(std::shared_ptr<Handle> handle, std::function<void()> call) {
    _pending.emplace_back(std::move(handle), std::move(call));
}

void LocalAdNetwork::Pump(double realSeconds) {
    // Set first, because loads, rewards and showings below are all timed by it.
    _now = realSeconds;
    if (_initializeDue) {
        // Cleared and moved out before the call, so a handler that calls Initialize again has its
        // new request kept for the next Pump.
        _initializeDue = false;
        auto done = std::move(_initialized);
        if (done) done({{"LocalNetwork", true}});
    }
    // A core whose wrapper the game dropped, and which is not on screen, is done with. Those on screen live
    // on, so that the stack never points at a freed overlay.
    std::erase_if(_handles, [](const std::shared_ptr<Handle>& h) {
        return h->wrapperAlive.expired() && h->state != Handle::State::Showing && !h->OnScreen();
    });
    // A tick may create handles (appended past `n`); the copy of each pointer outlives a reallocation.
    for (std::size_t i = 0, n = _handles.size(); i < n; ++i) {
        std::shared_ptr<Handle> h = _handles[i];
        h->Tick();
    }
    // Notifications in the order they happened; a handler may cause more, delivered in this same pump.
    for (std::size_t guard = 0; !_pending.empty() && guard < 10000; ++guard) {
        // Taken off the queue before it runs, because the handler may add to the queue. `handle`
        // keeps the core alive during the call.
        auto [handle, call] = std::move(_pending.front());
        _pending.pop_front();
        call();
    }
}

// Forces an outcome on the ad with this wrapper address, past latency, the failure roll, the
// frequency cap and the wait before closing. Returns false if the address is unknown or the ad's
// state does not fit. Callbacks are still queued for Pump, so they have not run when this returns.
bool LocalAdNetwork::Decide(const void* handle, Outcome outcome) {
    for (auto& h : _handles) {
        if (h->wrapper != handle) continue;
        switch (outcome) {
        case Outcome::Load:
            if (h->state != Handle::State::Loading) return false;
            h->CompleteLoad(true, "");
            return true;
        case Outcome::Fail:
            // The one outcome that also takes a loaded ad, which then reports a failure.
            if (h->state != Handle::State::Loading && h->state != Handle::State::Loaded) return false;
            h->CompleteLoad(false, "failed by the test");
            return true;
        case Outcome::Earn:
            if (h->state != Handle::State::Showing || h->kind != Kind::Rewarded || h->earned) return false;
            h->Earn();
            return true;
        case Outcome::Close:
            if (h->state != Handle::State::Showing) return false;
            h->Close();
            return true;
        }
    }
    return false;
}

// A banner is judged by the overlay stack, since its state does not become Showing.
bool LocalAdNetwork::IsShowing(const void* handle) const {
    for (auto& h : _handles)
        if (h->wrapper == handle)
            return h->state == Handle::State::Showing || (h->kind == Kind::Banner && h->OnScreen());
    return false;
}

// Stays true after the ad has closed, until the next Show clears it.
bool LocalAdNetwork::IsEarned(const void* handle) const {
    for (auto& h : _handles)
        if (h->wrapper == handle) return h->earned;
    return false;
}

bool LocalAdNetwork::IsLoading(const void* handle) const {
    for (auto& h : _handles)
        if (h->wrapper == handle) return h->state == Handle::State::Loading;
    return false;
}

bool LocalAdNetwork::IsLoaded(const void* handle) const {
    for (auto& h : _handles)
        if (h->wrapper == handle) return h->state == Handle::State::Loaded;
    return false;
}

// Tells whether a full-screen ad is up; a visible banner does not count.
bool LocalAdNetwork::Showing() const {
    for (auto& h : _handles)
        if (h->state == Handle::State::Showing) return true;
    return false;
}

} // namespace vx::platform
