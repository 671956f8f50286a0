/*
 * Runs the banner, interstitial and rewarded advertisements behind static calls that reach one
 * component through GetInstance and do nothing, or answer false, while there is none. Awake claims
 * that place, resets the class-level switches, fills the placement maps and starts the loads.
 * Handles report back to their item in a map, where shown and failedToLoad help decide whether a
 * later load keeps or replaces the handle. For a rewarded advertisement odulDelegate runs when the
 * reward is reported, and rewardedAdClosedDelegate a frame after the close, provided
 * isRewardedShowed is true by then.
 */
#include "ads/ad_script.h"
#include "registry/game_manager.h"

#include <cctype>

#include "platform/log.h"
#include "platform/service_log.h"
#include "platform/services.h"

namespace vx {

// Read by RewardedVideoAdClosedNumerator after a close: true lets the stored grant run, and
// reading it sets it back to false.
bool AdScript::isRewardedShowed = false;
bool AdScript::canRewardWithoutAd = false;
bool AdScript::canShowBannerAd = true;
Ref<AdScript> AdScript::_instance;

namespace {

// The retry time is counted from the failure that started the retry, the two waits from the
// request to show.
constexpr double kRetrySeconds = 5;
constexpr float kInterstitialWait = 2.5f;
constexpr float kRewardedWait = 10.0f;

// A trailing newline, as in "x\n", leaves b = 0 and e = 1, so "x" comes back. The test b < e keeps
// both loops inside the string, and an empty one skips them.
std::string Trim(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
        --e;
    return s.substr(b, e - b);
}

constexpr InterstitialAdTypes kInterstitials[] = {InterstitialAdTypes::Refresh,
                                                  InterstitialAdTypes::LevelEnd};
// A further placement needs an entry here, an item with its ID in Awake and a case in
// RewardedAdTypesName, which otherwise answers "?".
constexpr RewardedAdTypes kRewarded[] = {RewardedAdTypes::ExtraTime, RewardedAdTypes::ExtraTube,
                                         RewardedAdTypes::OpenCase, RewardedAdTypes::TimeRevive,
                                         RewardedAdTypes::x2Gold};

} // namespace

const char* InterstitialAdTypesName(InterstitialAdTypes t) {
    return t == InterstitialAdTypes::LevelEnd ? "LevelEnd" : "Refresh";
}

const char* RewardedAdTypesName(RewardedAdTypes t) {
    switch (t) {
    case RewardedAdTypes::ExtraTime:
        return "ExtraTime";
    case RewardedAdTypes::ExtraTube:
        return "ExtraTube";
    case RewardedAdTypes::OpenCase:
        return "OpenCase";
    case RewardedAdTypes::TimeRevive:
        return "TimeRevive";
    case RewardedAdTypes::x2Gold:
        return "x2Gold";
    }
    return "?";
}

platform::AdService* AdScript::Service() const {
    return GameManager::Platform().ads;
}
float AdScript::Now() const {
    return static_cast<float>(scene().clock().realtime);
}
bool AdScript::Busy(RoutineHandle handle) const {
    return handle && scene().routines().IsRunning(handle);
}

// ---------------------------------------------------------------- start-up

void AdScript::Awake() {
    // A second manager leaves alone: the object it sits on holds the registry, the settings and more.
    if (_instance && _instance.get() != this) {
        // The return matters as much as the removal: going on would reset the switches the first
        // manager is using and load a second set of advertisements.
        scene().Destroy(this);
        return;
    }
    _instance = this;
    // The class-level switches start over with each run's ad manager, as in a fresh process.
    isRewardedShowed = false;
    // A value given to these switches before Awake is lost, so they have to be changed after the
    // manager has started.
    canRewardWithoutAd = false;
    canShowBannerAd = true;
    // Without a service the maps are still filled, and the load methods return at their own
    // service test.
    if (platform::AdService* service = Service()) {
        service->Initialize([](const std::vector<platform::AdapterStatus>& adapters) {
            for (const platform::AdapterStatus& a : adapters)
                Log::Info("Adapter: " + a.name + (a.ready ? " is initialized." : " not ready."));
        });
    }
    // The items must hold their IDs before the loads run: the index operator in the load methods
    // would otherwise create an item with an empty ID.
    interstitialAds[InterstitialAdTypes::LevelEnd] = {nullptr, interstitialLevelEndID};
    interstitialAds[InterstitialAdTypes::Refresh] = {nullptr, interstitialRefreshID};
    rewardedAds[RewardedAdTypes::ExtraTime] = {nullptr, rewardedExtraTimeID};
    rewardedAds[RewardedAdTypes::ExtraTube] = {nullptr, rewardedExtraTubeID};
    rewardedAds[RewardedAdTypes::OpenCase] = {nullptr, rewardedOpenCaseID};
    rewardedAds[RewardedAdTypes::TimeRevive] = {nullptr, rewardedTimeReviveID};
    rewardedAds[RewardedAdTypes::x2Gold] = {nullptr, rewardedX2GoldID};
    // Whether these three are empty steers the choice of unit, so blanks go first. In test mode a
    // testDeviceID of two spaces would otherwise count as filled in and select bannerKimligi
    // instead of the test unit.
    bannerKimligi = Trim(bannerKimligi);
    interstitialKimligi = Trim(interstitialKimligi);
    testDeviceID = Trim(testDeviceID);
    BannerReklamYukle();
    for (InterstitialAdTypes t : kInterstitials)
        InterstitialReklamYukle(t);
    for (RewardedAdTypes t : kRewarded)
        RewardedReklamYukle(t);
}

platform::AdRequest AdScript::ReklamIstegiOlustur() const {
    platform::AdRequestBuilder builder;
    if (testModu && !testDeviceID.empty()) builder.AddTestDevice(testDeviceID);
    // Independent of test mode. When the switch is off the request carries no tag at all, rather
    // than a tag set to false.
    if (cocuklaraYonelikReklamGoster) builder.TagForChildDirectedTreatment(true);
    return builder.Build();
}

// ---------------------------------------------------------------- loading

void AdScript::BannerReklamYukle() {
    if (!testModu && bannerKimligi.empty()) return;
    platform::AdService* service = Service();
    if (!service) return;
    if (bannerAd) bannerAd->Destroy();
    bannerAd = nullptr;
    // && binds tighter than the conditional, so testModu governs the whole choice: off, it gives
    // bannerKimligi; on, it gives bannerKimligi only if a test device is set as well, and the
    // published test unit if either is missing.
    std::string unit = testModu && (testDeviceID.empty() || bannerKimligi.empty())
                           ? platform::kPublishedTestBannerId
                           : bannerKimligi;
    bannerAd = service->CreateBanner(unit, bannerPozisyonu);
    if (!bannerAd) return;
    Ref<AdScript> self(this);
    bannerAd->onFailedToLoad = [self](const std::string& error) {
        AdScript* ads = self.get();
        if (!ads) return;
        Log::Info("ads: the banner failed to load: " + error);
        // A failure that comes while a retry waits needs no retry of its own, since the waiting
        // one reloads the same single banner.
        if (!ads->Busy(ads->BannerAdYukleRoutine))
            ads->BannerAdYukleRoutine = ads->StartRoutine(ads->BannerAdYukleNumerator());
    };
    bannerAd->Load(ReklamIstegiOlustur());
    // Hidden as soon as the load is asked for, so that the banner stays out of sight until
    // BannerGoster.
    bannerAd->Hide();
}

void AdScript::InterstitialReklamYukle(InterstitialAdTypes adType) {
    if (!testModu && interstitialKimligi.empty()) return;
    platform::AdService* service = Service();
    if (!service) return;
    InterstitialAdItem& item = interstitialAds[adType];
    // A handle that was already shown or is marked failed goes on to be destroyed and replaced.
    // The reference item stays valid throughout, because std::map does not move its elements.
    if (item.interstitialAd && item.interstitialAd->IsLoaded() && !item.failedToLoad && !item.shown) return;
    if (item.interstitialAd) item.interstitialAd->Destroy();
    std::string unit = testModu && (testDeviceID.empty() || item.interstitialAdID.empty())
                           ? platform::kPublishedTestInterstitialId
                           : item.interstitialAdID;
    item.interstitialAd = service->CreateInterstitial(unit);
    // The marks describe the handle, so they start over with each new one, even when the service
    // returned none.
    item.failedToLoad = false;
    item.shown = false;
    if (!item.interstitialAd) return;
    Ref<AdScript> self(this);
    // The item owns the handle; the callbacks use this address only to recognise it and do not
    // call through it.
    platform::InterstitialAd* handle = item.interstitialAd.get();
    // A notification of a handle that a reload has since replaced concerns nobody.
    auto current = [self, adType, handle]() -> InterstitialAdItem* {
        AdScript* ads = self.get();
        if (!ads) return nullptr;
        InterstitialAdItem& it = ads->interstitialAds[adType];
        return it.interstitialAd.get() == handle ? &it : nullptr;
    };
    handle->onOpening = [current] {
        if (InterstitialAdItem* it = current()) it->shown = true;
    };
    handle->onClosed = [self, current, adType] {
        InterstitialAdItem* it = current();
        if (!it) return;
        it->shown = true;
        // The next advertisement is fetched as soon as this one closes. The mark set just above is
        // what gets the call past the early return.
        self->InterstitialReklamYukle(adType);
    };
    handle->onFailedToLoad = [self, current, adType](const std::string& error) {
        InterstitialAdItem* it = current();
        if (!it) return;
        Log::Info(std::string("ads: interstitial ") + InterstitialAdTypesName(adType) +
                  " failed to load: " + error);
        it->failedToLoad = true;
        AdScript* ads = self.get();
        // Both placements load together at start. If both fail, the first to report takes the slot
        // and is retried after 5 seconds; the other keeps its mark until ShowInterstitial finds
        // it.
        if (!ads->Busy(ads->InterstitialAdYukleRoutine))
            ads->InterstitialAdYukleRoutine = ads->StartRoutine(ads->InterstitialAdYukleNumerator(adType));
    };
    handle->Load(ReklamIstegiOlustur());
}

void AdScript::RewardedReklamYukle(RewardedAdTypes adType) {
    RewardedAdItem& item = rewardedAds[adType];
    if (!testModu && item.rewardedAdID.empty()) return;
    platform::AdService* service = Service();
    if (!service) return;
    if (item.rewardedAd && !item.shown && !item.failedToLoad) return; // loaded or still loading
    item.rewardedAd = service->CreateRewarded(item.rewardedAdID); // the old handle is dropped, not destroyed
    item.failedToLoad = false;
    item.shown = false;
    if (!item.rewardedAd) return;
    Ref<AdScript> self(this);
    platform::RewardedAd* handle = item.rewardedAd.get();
    auto current = [self, adType, handle]() -> RewardedAdItem* {
        AdScript* ads = self.get();
        if (!ads) return nullptr;
        RewardedAdItem& it = ads->rewardedAds[adType];
        return it.rewardedAd.get() == handle ? &it : nullptr;
    };
    handle->onClosed = [self, current, adType] {
        RewardedAdItem* it = current();
        if (!it) return;
        // With shown still false the early return above would keep the closed handle, and the
        // placement would not be filled again.
        it->shown = true;
        AdScript* ads = self.get();
        // Nothing is granted at this point. An advertisement closed in frame 300 has its grant
        // decided in frame 301, when the routine looks at isRewardedShowed.
        ads->StartRoutine(ads->RewardedVideoAdClosedNumerator());
        ads->RewardedReklamYukle(adType);
    };
    handle->onFailedToLoad = [self, current, adType](const std::string& error) {
        RewardedAdItem* it = current();
        if (!it) return;
        Log::Info(std::string("ads: rewarded ") + RewardedAdTypesName(adType) + " failed to load: " + error);
        it->failedToLoad = true;
        AdScript* ads = self.get();
        // A placement that fails while the retry of another is waiting is picked up by Request,
        // which finds it not ready and loads it again.
        if (!ads->Busy(ads->RewardedAdYukleRoutine))
            ads->RewardedAdYukleRoutine = ads->StartRoutine(ads->RewardedAdYukleNumerator(adType));
    };
    // The reward belongs to the advertisement being shown, whichever handle reports it.
    handle->onUserEarnedReward = [self](const std::string&, double) {
        if (AdScript* ads = self.get()) ads->RewardedVideoOdullendir();
    };
    handle->Load(ReklamIstegiOlustur());
}

Routine AdScript::BannerAdYukleNumerator() {
    co_await Wait(kRetrySeconds);
    // Emptied first, because Busy would still answer true for this running routine, and a failure
    // reported straight from the load could not start the next retry. The two routines below do
    // the same.
    BannerAdYukleRoutine = {};
    BannerReklamYukle();
}

Routine AdScript::InterstitialAdYukleNumerator(InterstitialAdTypes adType) {
    co_await Wait(kRetrySeconds);
    InterstitialAdYukleRoutine = {};
    InterstitialReklamYukle(adType);
}

Routine AdScript::RewardedAdYukleNumerator(RewardedAdTypes adType) {
    co_await Wait(kRetrySeconds);
    RewardedAdYukleRoutine = {};
    RewardedReklamYukle(adType);
}

// ---------------------------------------------------------------- readiness and the banner

bool AdScript::InterstitialHazirMi(InterstitialAdTypes adType) {
    AdScript* ads = GetInstance();
    if (!ads) return false;
    auto it = ads->interstitialAds.find(adType);
    return it != ads->interstitialAds.end() && it->second.interstitialAd &&
           it->second.interstitialAd->IsLoaded();
}

bool AdScript::RewardedReklamHazirMi(RewardedAdTypes adType) {
    AdScript* ads = GetInstance();
    if (!ads) return false;
    auto it = ads->rewardedAds.find(adType);
    if (it == ads->rewardedAds.end()) return false;
    const RewardedAdItem& item = it->second;
    // The close handler sets shown and the failure handler failedToLoad; RewardedReklamYukle
    // clears both with a new handle, so a used or failed placement is unready until then.
    return item.rewardedAd && item.rewardedAd->IsLoaded() && !item.shown && !item.failedToLoad;
}

void AdScript::BannerGoster() {
    // Recorded ahead of the tests, so the log shows the call even when there is no manager or the
    // banner is switched off.
    ServiceLog::Record("ads", "BannerGoster");
    AdScript* ads = GetInstance();
    if (!canShowBannerAd || !ads) return;
    // Gives a banner that could not be created earlier another chance; if the member is still null
    // afterwards, the call ends without showing anything.
    if (!ads->bannerAd) ads->BannerReklamYukle();
    if (ads->bannerAd) ads->bannerAd->Show();
}

void AdScript::BannerGizle() {
    ServiceLog::Record("ads", "BannerGizle");
    AdScript* ads = GetInstance();
    // Hiding keeps the handle, so the next BannerGoster can show it without a new load.
    if (ads && ads->bannerAd) ads->bannerAd->Hide();
}

void AdScript::BannerReklamAl() {
    // Reloads even when a banner exists: the old one is destroyed, and its replacement starts
    // hidden.
    if (AdScript* ads = GetInstance()) ads->BannerReklamYukle();
}

// ---------------------------------------------------------------- interstitials

void AdScript::InsterstitialGoster(InterstitialAdTypes adType) {
    ServiceLog::Record("ads", "InsterstitialGoster", {InterstitialAdTypesName(adType)});
    if (AdScript* ads = GetInstance()) ads->ShowInterstitial(adType);
}

void AdScript::ShowInterstitial(InterstitialAdTypes adType) {
    // A placement whose last load failed is loaded again too: the retry of the other placement may have held
    // the one retry slot, and it would otherwise never fill again.
    if (!interstitialAds[adType].interstitialAd || interstitialAds[adType].failedToLoad)
        InterstitialReklamYukle(adType);
    if (!interstitialAds[adType].interstitialAd) return;
    // The newer request wins, whichever placement the older one was for. The slot is then emptied
    // because the direct path below starts no routine to fill it.
    if (interstitialGosterRoutine) StopRoutine(interstitialGosterRoutine);
    interstitialGosterRoutine = {};
    if (interstitialAds[adType].interstitialAd->IsLoaded()) {
        interstitialAds[adType].interstitialAd->Show();
        return;
    }
    interstitialGosterRoutine = StartRoutine(InsterstitialGosterNumerator(adType));
}

Routine AdScript::InsterstitialGosterNumerator(InterstitialAdTypes adType) {
    // Asked at 60.0, the wait gives up in the first frame later than 62.5, and only after testing
    // the handle once more in that frame.
    const float istekTimeoutAni = Now() + kInterstitialWait;
    for (bool first = true;; first = false) {
        std::shared_ptr<platform::InterstitialAd> handle = interstitialAds[adType].interstitialAd;
        // A missing handle is tolerated on the first pass; on a later one it ends the wait ahead
        // of the deadline.
        if (!first && !handle) break;
        if (handle && handle->IsLoaded()) {
            handle->Show();
            break;
        }
        if (Now() > istekTimeoutAni) break;
        co_await NextFrame();
    }
    // The breaks above all lead here, so a finished wait leaves no handle behind for
    // ShowInterstitial to stop.
    interstitialGosterRoutine = {};
}

// ---------------------------------------------------------------- rewarded

void AdScript::ShowRewardedAdWithClosedParamater(RewardedVideoOdul odulFonksiyonu,
                                                 RewardedVideoClosed closedFunc, RewardedAdTypes adType) {
    ServiceLog::Record("ads", "ShowRewardedAdWithClosedParamater", {RewardedAdTypesName(adType)});
    // Without a manager neither callback runs, even when canRewardWithoutAd is true.
    if (AdScript* ads = GetInstance()) ads->Request(std::move(odulFonksiyonu), std::move(closedFunc), adType);
}

void AdScript::Request(RewardedVideoOdul odulFonksiyonu, RewardedVideoClosed closedFunc,
                       RewardedAdTypes adType) {
    // Only closedFunc can run on this path, and it does so before the call returns; odulFonksiyonu
    // is dropped. isRewardedShowed plays no part in that grant.
    if (!RewardedReklamHazirMi(adType)) {
        RewardedReklamYukle(adType);
        if (canRewardWithoutAd && closedFunc) closedFunc(); // the grant without an advertisement
        return;
    }
    if (!rewardedAds[adType].rewardedAd) RewardedReklamYukle(adType);
    if (!rewardedAds[adType].rewardedAd) return;
    if (rewardedVideoGosterRoutine) StopRoutine(rewardedVideoGosterRoutine);
    rewardedVideoGosterRoutine = {};
    // Both members are filled before Show because the reward and close notifications read them.
    // Whatever an earlier request left in them is overwritten here.
    odulDelegate = std::move(odulFonksiyonu);
    rewardedAdClosedDelegate = std::move(closedFunc);
    const RewardedAdItem& item = rewardedAds[adType];
    if (item.rewardedAd->IsLoaded() && !item.shown && !item.failedToLoad) {
        item.rewardedAd->Show();
        return;
    }
    rewardedVideoGosterRoutine = StartRoutine(RewardedVideoGosterNumerator(adType));
}

Routine AdScript::RewardedVideoGosterNumerator(RewardedAdTypes adType) {
    const float istekTimeoutAni = Now() + kRewardedWait;
    for (;;) {
        std::shared_ptr<platform::RewardedAd> handle = rewardedAds[adType].rewardedAd;
        if (handle && handle->IsLoaded()) {
            handle->Show();
            break;
        }
        if (Now() > istekTimeoutAni) break; // the callbacks stay registered until the next request
        co_await NextFrame();
    }
    rewardedVideoGosterRoutine = {};
}

void AdScript::RewardedVideoOdullendir() {
    if (!odulDelegate) return;
    // A std::function is in an unspecified state after a move, so the explicit nullptr is what
    // makes the test above reject a second report. Running reward last lets it place a new request
    // whose odulDelegate is not wiped afterwards.
    RewardedVideoOdul reward = std::move(odulDelegate);
    odulDelegate = nullptr;
    reward();
}

// One frame after the close, so that a reward notification arriving in that frame still counts.
Routine AdScript::RewardedVideoAdClosedNumerator() {
    co_await NextFrame();
    if (!rewardedAdClosedDelegate) co_return;
    RewardedVideoClosed grant = std::move(rewardedAdClosedDelegate);
    rewardedAdClosedDelegate = nullptr;
    // Copied before the reset, and reset before grant runs, so that a grant which leads to another
    // advertisement starts with the flag false. If the flag was not set, the callback is dropped
    // and does not run at a later close.
    const bool earned = isRewardedShowed;
    isRewardedShowed = false;
    if (earned) grant();
}

} // namespace vx
