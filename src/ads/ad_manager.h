#pragma once
// The ad manager: one banner, two interstitial placements between levels, five rewarded placements kept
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
    x2Gold = 4
};

using RewardedVideoOdul = std::function<void()>;
using RewardedVideoClosed = std::function<void()>;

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

class AdScript : public ComponentOf<AdScript> {
public:
    // The publisher's own units; the scene or the build settings may replace them.
    std::string bannerKimligi = "vexilor/banner";
    std::string interstitialKimligi = platform::kPublishedTestInterstitialId;
    std::string rewardedExtraTimeID = "vexilor/rewarded/extra-time";
    std::string rewardedExtraTubeID = "vexilor/rewarded/extra-tube";
    std::string rewardedOpenCaseID = "vexilor/rewarded/open-case";
    std::string rewardedTimeReviveID = "vexilor/rewarded/time-revive";
    std::string rewardedX2GoldID = "vexilor/rewarded/x2-gold";
    std::string interstitialLevelEndID = "vexilor/interstitial/level-end";
    std::string interstitialRefreshID = "vexilor/interstitial/refresh";
    bool testModu = true;
    std::string testDeviceID;
    bool cocuklaraYonelikReklamGoster = false;
    platform::BannerPosition bannerPozisyonu = platform::BannerPosition::Bottom;
    std::map<InterstitialAdTypes, InterstitialAdItem> interstitialAds;
    std::map<RewardedAdTypes, RewardedAdItem> rewardedAds;
    std::shared_ptr<platform::BannerAd> bannerAd;
    RoutineHandle interstitialGosterRoutine, rewardedVideoGosterRoutine;
    RoutineHandle RewardedAdYukleRoutine, InterstitialAdYukleRoutine, BannerAdYukleRoutine;
    RewardedVideoOdul odulDelegate;
    RewardedVideoClosed rewardedAdClosedDelegate;

    static bool isRewardedShowed;
    static bool canRewardWithoutAd;
    static bool canShowBannerAd;

    static AdScript* GetInstance() { return _instance.get(); }

    void Awake() override;

    // The static operations the game uses; with no manager the queries answer false and the rest do nothing.
    static void BannerGoster();
    static void BannerGizle();
    static void BannerReklamAl();
    static bool InterstitialHazirMi(InterstitialAdTypes adType);
    static bool RewardedReklamHazirMi(RewardedAdTypes adType);
    static void InsterstitialGoster(InterstitialAdTypes adType);
    static void ShowRewardedAdWithClosedParamater(RewardedVideoOdul odulFonksiyonu,
                                                  RewardedVideoClosed closedFunc, RewardedAdTypes adType);
    static void RewardedVideoIsCompleted() { isRewardedShowed = true; }

    // The service's reward notification; its type and amount are not used.
    void RewardedVideoOdullendir();

private:
    static Ref<AdScript> _instance;

    platform::AdRequest ReklamIstegiOlustur() const;
    void BannerReklamYukle();
    void InterstitialReklamYukle(InterstitialAdTypes adType);
    void RewardedReklamYukle(RewardedAdTypes adType);
    Routine BannerAdYukleNumerator();
    Routine InterstitialAdYukleNumerator(InterstitialAdTypes adType);
    Routine RewardedAdYukleNumerator(RewardedAdTypes adType);
    Routine InsterstitialGosterNumerator(InterstitialAdTypes adType);
    Routine RewardedVideoGosterNumerator(RewardedAdTypes adType);
    Routine RewardedVideoAdClosedNumerator();
    bool Busy(RoutineHandle handle) const;
    float Now() const;
    platform::AdService* Service() const;
    void ShowInterstitial(InterstitialAdTypes adType);
    void ShowRewarded(RewardedAdTypes adType);
    void Request(RewardedVideoOdul odulFonksiyonu, RewardedVideoClosed closedFunc, RewardedAdTypes adType);
};

} // namespace vx
