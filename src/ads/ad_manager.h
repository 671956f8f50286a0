#pragma once
// The ad manager: one banner, two interstitial placements between levels, six rewarded placements kept
// loaded, failed loads retried every 5 seconds, and the rewarded protocol through which every booster is
// granted.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/scene.h"
#include "platform/ads.h"

namespace vx {

enum class InterstitialAdTypes : int32_t { LevelEnd = 0, Refresh = 1 };
enum class RewardedAdTypes : int32_t {
    ExtraTime = 0,
    ExtraTube = 1,
    OpenCase = 2,
    TimeRevive = 3,
    x2Gold = 4,
    Hint = 5
};

using RewardCallback = std::function<void()>;
using GrantCallback = std::function<void()>;

const char* InterstitialAdTypesName(InterstitialAdTypes t);
const char* RewardedAdTypesName(RewardedAdTypes t);

struct InterstitialAdItem {
    std::shared_ptr<platform::InterstitialAd> interstitialAd;
    std::string interstitialAdID;
    bool failedToLoad = false;
    bool shown = false;
};

struct RewardedAdItem {
    std::shared_ptr<platform::RewardedAd> rewardedAd;
    std::string rewardedAdID;
    bool failedToLoad = false;
    bool shown = false;
};

class AdManager : public ComponentOf<AdManager> {
public:
    // The publisher's own units; the scene or the build settings may replace them.
    std::string bannerUnit = "vexilor/banner";
    std::string interstitialUnit = platform::kPublishedTestInterstitialId;
    std::string rewardedExtraTimeID = "vexilor/rewarded/extra-time";
    std::string rewardedExtraTubeID = "vexilor/rewarded/extra-tube";
    std::string rewardedOpenCaseID = "vexilor/rewarded/open-case";
    std::string rewardedTimeReviveID = "vexilor/rewarded/time-revive";
    std::string rewardedX2GoldID = "vexilor/rewarded/x2-gold";
    std::string rewardedHintID = "vexilor/rewarded/hint";
    std::string interstitialLevelEndID = "vexilor/interstitial/level-end";
    std::string interstitialRefreshID = "vexilor/interstitial/refresh";
    bool testMode = true;
    std::string testDeviceID;
    bool childDirected = false;
    platform::BannerPosition bannerPosition = platform::BannerPosition::Bottom;
    std::map<InterstitialAdTypes, InterstitialAdItem> interstitialAds;
    std::map<RewardedAdTypes, RewardedAdItem> rewardedAds;
    std::shared_ptr<platform::BannerAd> bannerAd;
    RoutineHandle interstitialWait, rewardedWait;
    RoutineHandle rewardedRetry, interstitialRetry, bannerRetry;
    // The request being shown: what the service's reward notification runs, and the grant a close runs
    // one frame later once the reward was earned.
    RewardCallback pendingReward;
    GrantCallback pendingGrant;

    bool rewardEarned = false; // the advertisement being shown reported its reward
    bool canRewardWithoutAd =
        false;                   // a remote switch: a booster with no advertisement ready is granted anyway
    bool canShowBannerAd = true; // a remote switch

    // Takes the run's slot for the advertisements; a second manager destroys itself (only itself: the object
    // it sits on holds the settings, the words and more).
    void Awake() override;

    // What the game asks of the advertisements.
    void ShowBanner();
    void HideBanner();
    bool InterstitialReady(InterstitialAdTypes adType) const;
    bool RewardedReady(RewardedAdTypes adType) const;
    void ShowInterstitial(InterstitialAdTypes adType);
    void ShowRewarded(RewardCallback onReward, GrantCallback grant, RewardedAdTypes adType);
    void MarkRewardEarned() { rewardEarned = true; }

    // The service's reward notification; its type and amount are not used.
    void OnRewardEarned();

private:
    platform::AdRequest BuildRequest() const;
    void LoadBanner();
    void LoadInterstitial(InterstitialAdTypes adType);
    void LoadRewarded(RewardedAdTypes adType);
    Routine RetryBanner();
    Routine RetryInterstitial(InterstitialAdTypes adType);
    Routine RetryRewarded(RewardedAdTypes adType);
    Routine WaitToShowInterstitial(InterstitialAdTypes adType);
    Routine WaitToShowRewarded(RewardedAdTypes adType);
    Routine GrantAfterClose();
    bool Busy(RoutineHandle handle) const;
    float Now() const;
    platform::AdService* Service() const;
    void PresentInterstitial(InterstitialAdTypes adType);
    void Request(RewardCallback onReward, GrantCallback grant, RewardedAdTypes adType);
};

} // namespace vx
