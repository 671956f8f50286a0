#pragma once
// The advertising service: banner, interstitial and rewarded handles that load, open, close, fail and earn.
// Every notification arrives on the game's main loop (from the service's per-frame pump), never from a
// thread, and a handler may drop or destroy the very handle that notifies it: the service keeps the handle
// and the handler alive until the handler returns.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vx::platform {

// The identifiers the service publishes for testing: they always fill.
inline constexpr const char* kPublishedTestBannerId = "test/banner";
inline constexpr const char* kPublishedTestInterstitialId = "test/interstitial";

enum class BannerPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

// What a bottom banner may cover: the strip of this height above the screen's bottom edge, in the overlay
// canvas's reference pixels (1080 x 1920). The game keeps its controls above it.
inline constexpr float kBannerStripHeight = 190;

struct AdRequest {
    std::vector<std::string> testDevices;
    bool childDirected = false;
};

// Builds a request the way the service's SDK does: test devices and child-directed treatment.
class AdRequestBuilder {
public:
    AdRequestBuilder& AddTestDevice(const std::string& id) {
        _request.testDevices.push_back(id);
        return *this;
    }
    AdRequestBuilder& TagForChildDirectedTreatment(bool on) {
        _request.childDirected = on;
        return *this;
    }
    AdRequest Build() const { return _request; }

private:
    AdRequest _request;
};

struct AdapterStatus {
    std::string name;
    bool ready = false;
};

class BannerAd {
public:
    virtual ~BannerAd() = default;
    virtual void Load(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Destroy() = 0;
    std::function<void(const std::string& error)> onFailedToLoad;
};

class InterstitialAd {
public:
    virtual ~InterstitialAd() = default;
    virtual void Load(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
    virtual void Destroy() = 0;
    std::function<void()> onOpening;
    std::function<void()> onClosed;
    std::function<void(const std::string& error)> onFailedToLoad;
};

class RewardedAd {
public:
    virtual ~RewardedAd() = default;
    virtual void Load(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
    std::function<void()> onOpening;
    std::function<void()> onClosed;
    std::function<void(const std::string& error)> onFailedToLoad;
    std::function<void(const std::string& type, double amount)> onUserEarnedReward;
};

class AdService {
public:
    virtual ~AdService() = default;
    virtual void Initialize(std::function<void(const std::vector<AdapterStatus>&)> done) = 0;
    // A full-width banner whose height adapts to the screen, at `position`.
    virtual std::shared_ptr<BannerAd> CreateBanner(const std::string& unitId, BannerPosition position) = 0;
    virtual std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& unitId) = 0;
    virtual std::shared_ptr<RewardedAd> CreateRewarded(const std::string& unitId) = 0;
};

} // namespace vx::platform
