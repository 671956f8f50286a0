#pragma once
// A local advertising network, built the way an SDK's test mode works: handles load after a latency and fail
// at a set rate, interstitials fill at most so often, and advertisements show as full-screen overlays above
// the game: an interstitial closable after a few seconds, a rewarded one that earns its reward when its
// countdown ends (closing it earlier earns nothing), and a banner strip. Notifications are delivered from the
// pump, on the main loop, in the order they happened.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/ads.h"
#include "platform/overlay.h"
#include "platform/services.h"

namespace vx::platform {

struct LocalAdSettings {
    bool testMode = true;         // instant and always filled (the frequency cap still applies)
    double failRate = 0;          // share of loads that fail outside test mode
    double latencySeconds = 1.5;  // load time outside test mode
    bool capInterstitials = true; // at most one interstitial fill per gap, none in a run's first minutes
    double interstitialGapSeconds = 90;
    double quietStartSeconds = 120;
    double interstitialCloseAfter = 3; // seconds before an interstitial's close control appears
    double rewardedSeconds = 5;        // countdown of a rewarded advertisement
    uint64_t seed = 1;
};

class LocalAdNetwork final : public AdService, public Pumped {
public:
    class Handle;
    enum class Kind { Banner, Interstitial, Rewarded };

    LocalAdNetwork(LocalAdSettings settings, OverlayStack* overlays);
    ~LocalAdNetwork() override;
    LocalAdNetwork(const LocalAdNetwork&) = delete;
    LocalAdNetwork& operator=(const LocalAdNetwork&) = delete;

    void Initialize(std::function<void(const std::vector<AdapterStatus>&)> done) override;
    std::shared_ptr<BannerAd> CreateBanner(const std::string& unitId, BannerPosition position) override;
    std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& unitId) override;
    std::shared_ptr<RewardedAd> CreateRewarded(const std::string& unitId) override;
    void Pump(double realSeconds) override;

    // Outcomes a test decides for a handle the game holds: a load that completes or fails now, and the
    // showing advertisement earning its reward or closing. False when the handle is not one of ours or not in
    // a state where that can happen.
    enum class Outcome { Load, Fail, Earn, Close };
    bool Decide(const void* handle, Outcome outcome);
    // The advertisement on screen, if any; and whether it is that handle's.
    bool Showing() const;
    bool IsShowing(const void* handle) const;
    // A rewarded advertisement on screen whose reward is already earned.
    bool IsEarned(const void* handle) const;
    // A load asked for and neither filled nor failed yet.
    bool IsLoading(const void* handle) const;
    // Filled and not shown yet (a banner: filled, whether it is on screen or not).
    bool IsLoaded(const void* handle) const;
    const LocalAdSettings& settings() const { return _settings; }

private:
    friend class Handle;
    void Notify(std::shared_ptr<Handle> handle, std::function<void()> call);
    bool InterstitialMayFill(double now) const;

    LocalAdSettings _settings;
    OverlayStack* _overlays;
    std::mt19937_64 _random;
    double _now = 0;
    double _lastInterstitialShown = -1e9;
    std::vector<std::shared_ptr<Handle>> _handles; // until the game drops a handle that is not on screen
    std::deque<std::pair<std::shared_ptr<Handle>, std::function<void()>>> _pending;
    std::function<void(const std::vector<AdapterStatus>&)> _initialized;
    bool _initializeDue = false;
};

} // namespace vx::platform
