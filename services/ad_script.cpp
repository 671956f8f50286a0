#include "services/ad_script.h"

#include "platform/service_log.h"

namespace vx {

bool AdScript::canRewardWithoutAd = true;
bool AdScript::canShowBannerAd = true;
Ref<AdScript> AdScript::_instance;

const char* InterstitialAdTypesName(InterstitialAdTypes t) {
    return t == InterstitialAdTypes::LevelEnd ? "LevelEnd" : "Refresh";
}

const char* RewardedAdTypesName(RewardedAdTypes t) {
    switch (t) {
    case RewardedAdTypes::ExtraTime: return "ExtraTime";
    case RewardedAdTypes::ExtraTube: return "ExtraTube";
    case RewardedAdTypes::OpenCase: return "OpenCase";
    case RewardedAdTypes::TimeRevive: return "TimeRevive";
    case RewardedAdTypes::x2Gold: return "x2Gold";
    }
    return "?";
}

void AdScript::ResetStatics() {
    _instance = nullptr;
    canRewardWithoutAd = true;
    canShowBannerAd = true;
}

void AdScript::Awake() {
    if (!_instance) _instance = this;
}

void AdScript::BannerGoster() { ServiceLog::Record("ads", "BannerGoster"); }
void AdScript::BannerGizle() { ServiceLog::Record("ads", "BannerGizle"); }

void AdScript::InsterstitialGoster(InterstitialAdTypes adType) {
    ServiceLog::Record("ads", "InsterstitialGoster", {InterstitialAdTypesName(adType)});
}

void AdScript::ShowRewardedAdWithClosedParamater(RewardedVideoOdul odulFonksiyonu, RewardedVideoClosed closedFunc,
                                                 RewardedAdTypes adType) {
    ServiceLog::Record("ads", "ShowRewardedAdWithClosedParamater", {RewardedAdTypesName(adType)});
    // No advertising network yet: the reward is granted at once, as when none is ready and rewards without
    // advertisements are allowed.
    if (!canRewardWithoutAd) return;
    if (odulFonksiyonu) odulFonksiyonu();
    if (closedFunc) closedFunc();
}

} // namespace vx
