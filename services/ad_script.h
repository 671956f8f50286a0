#pragma once
// The ad manager: banner, interstitials between levels, and the rewarded protocol that grants every booster.

#include <cstdint>
#include <functional>

#include "engine/scene.h"

namespace vx {

enum class InterstitialAdTypes : int32_t { LevelEnd = 0, Refresh = 1 };
enum class RewardedAdTypes : int32_t { ExtraTime = 0, ExtraTube = 1, OpenCase = 2, TimeRevive = 3, x2Gold = 4 };

using RewardedVideoOdul = std::function<void()>;
using RewardedVideoClosed = std::function<void()>;

const char* InterstitialAdTypesName(InterstitialAdTypes t);
const char* RewardedAdTypesName(RewardedAdTypes t);

class AdScript : public ComponentOf<AdScript> {
public:
    static bool canRewardWithoutAd;
    static bool canShowBannerAd;
    static AdScript* GetInstance() { return _instance.get(); }
    static void ResetStatics();

    bool isRewardedShowed = false;

    void Awake() override;
    void BannerGoster();
    void BannerGizle();
    void InsterstitialGoster(InterstitialAdTypes adType);
    void ShowRewardedAdWithClosedParamater(RewardedVideoOdul odulFonksiyonu, RewardedVideoClosed closedFunc,
                                           RewardedAdTypes adType);
    void RewardedVideoIsCompleted() { isRewardedShowed = true; }

private:
    static Ref<AdScript> _instance;
};

} // namespace vx
