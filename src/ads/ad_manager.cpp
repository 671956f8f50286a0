/*
 * Loads, shows and reloads the banner, the interstitials and the rewarded advertisements for one
 * scene component. Awake fills the two placement maps and starts the first loads; after that the
 * handles' notifications drive the state, marking an item shown or failed and starting its
 * replacement. A rewarded request stores two callbacks before the advertisement is shown: the
 * reward notification runs the first, and the close runs the second a frame later if rewardEarned
 * was set. The retry and waiting routines keep their handles in members, which is how a second
 * retry is held off and an earlier wait is stopped.
 */
#include "ads/ad_manager.h"

#include "context/game_context.h"

#include <cctype>

#include "platform/log.h"
#include "platform/service_log.h"
#include "platform/services.h"

namespace vx {

namespace {

constexpr double kRetrySeconds = 5;
constexpr float kInterstitialWait = 2.5f;
constexpr float kRewardedWait = 10.0f;

// Moves b and e towards each other past the blanks: " ab " gives b = 1 and e = 3, so substr(1, 2)
// returns "ab". For a string of blanks alone b stops at e and the result is empty. The cast is
// needed because std::isspace is undefined for a negative char.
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
// Awake loads in this order. A placement added here also needs its item set up in Awake, since
// that is where the load finds its ID.
constexpr RewardedAdTypes kRewarded[] = {RewardedAdTypes::ExtraTime, RewardedAdTypes::ExtraTube,
                                         RewardedAdTypes::OpenCase,  RewardedAdTypes::TimeRevive,
                                         RewardedAdTypes::x2Gold,    RewardedAdTypes::Hint};

} // namespace

// Any value other than LevelEnd is named Refresh, so a third placement would need its own case to
// be told apart in the logs.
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
    case RewardedAdTypes::Hint:
        return "Hint";
    }
    return "?";
}

platform::AdService* AdManager::Service() const {
    return ContextOf(*this).services.ads;
}
float AdManager::Now() const {
    return static_cast<float>(scene().clock().realtime);
}
// An empty handle is not passed to the scheduler at all; a filled slot holds back a new retry only
// while its routine runs.
bool AdManager::Busy(RoutineHandle handle) const {
    return handle && scene().routines().IsRunning(handle);
}

// ---------------------------------------------------------------- start-up

void AdManager::Awake() {
    GameContext& context = ContextOf(*this);
    if (context.ads && context.ads.get() != this) {
        scene().Destroy(this);
        return;
    }
    context.ads = this;
    if (platform::AdService* service = Service()) {
        // The callback only logs which adapters are ready; the loads further down start without
        // waiting for it.
        service->Initialize([](const std::vector<platform::AdapterStatus>& adapters) {
            for (const platform::AdapterStatus& a : adapters)
                Log::Info("Adapter: " + a.name + (a.ready ? " is initialized." : " not ready."));
        });
    }
    // The IDs are copied into the items before the first load reads them. Changing a member such
    // as rewardedHintID after this point has no effect on later reloads.
    interstitialAds[InterstitialAdTypes::LevelEnd] = {nullptr, interstitialLevelEndID};
    interstitialAds[InterstitialAdTypes::Refresh] = {nullptr, interstitialRefreshID};
    rewardedAds[RewardedAdTypes::ExtraTime] = {nullptr, rewardedExtraTimeID};
    rewardedAds[RewardedAdTypes::ExtraTube] = {nullptr, rewardedExtraTubeID};
    rewardedAds[RewardedAdTypes::OpenCase] = {nullptr, rewardedOpenCaseID};
    rewardedAds[RewardedAdTypes::TimeRevive] = {nullptr, rewardedTimeReviveID};
    rewardedAds[RewardedAdTypes::x2Gold] = {nullptr, rewardedX2GoldID};
    rewardedAds[RewardedAdTypes::Hint] = {nullptr, rewardedHintID};
    // Trimmed before the first load, so that a unit made of blanks counts as empty in the guards
    // of LoadBanner and LoadInterstitial. The placement IDs copied above are used as they stand.
    bannerUnit = Trim(bannerUnit);
    interstitialUnit = Trim(interstitialUnit);
    testDeviceID = Trim(testDeviceID);
    LoadBanner();
    for (InterstitialAdTypes t : kInterstitials)
        LoadInterstitial(t);
    for (RewardedAdTypes t : kRewarded)
        LoadRewarded(t);
}

platform::AdRequest AdManager::BuildRequest() const {
    platform::AdRequestBuilder builder;
    // Outside test mode a leftover testDeviceID is ignored.
    if (testMode && !testDeviceID.empty()) builder.AddTestDevice(testDeviceID);
    if (childDirected) builder.TagForChildDirectedTreatment(true);
    return builder.Build();
}

// ---------------------------------------------------------------- loading

void AdManager::LoadBanner() {
    if (!testMode && bannerUnit.empty()) return;
    platform::AdService* service = Service();
    if (!service) return;
    if (bannerAd) bannerAd->Destroy();
    bannerAd = nullptr;
    // In test mode the published test unit is used unless both testDeviceID and bannerUnit are
    // filled in. Outside test mode the guard at the top has already ruled out an empty bannerUnit.
    std::string unit = testMode && (testDeviceID.empty() || bannerUnit.empty())
                           ? platform::kPublishedTestBannerId
                           : bannerUnit;
    bannerAd = service->CreateBanner(unit, bannerPosition);
    if (!bannerAd) return;
    Ref<AdManager> self(this);
    // Set before Load, so that a failure reported during that call is heard too. A failure that
    // comes while a retry is waiting starts no second one.
    bannerAd->onFailedToLoad = [self](const std::string& error) {
        AdManager* ads = self.get();
        if (!ads) return;
        Log::Info("ads: the banner failed to load: " + error);
        if (!ads->Busy(ads->bannerRetry)) ads->bannerRetry = ads->StartRoutine(ads->RetryBanner());
    };
    bannerAd->Load(BuildRequest());
    bannerAd->Hide();
}

void AdManager::LoadInterstitial(InterstitialAdTypes adType) {
    // Outside test mode interstitialUnit acts as a switch for both placements: when it is empty
    // neither loads, whatever their own IDs are. The unit requested below is the placement's own.
    if (!testMode && interstitialUnit.empty()) return;
    platform::AdService* service = Service();
    if (!service) return;
    InterstitialAdItem& item = interstitialAds[adType];
    // Keeps a handle that is loaded and unused. One that is still loading does not pass this test
    // and gets replaced, whereas LoadRewarded leaves a loading handle alone.
    if (item.interstitialAd && item.interstitialAd->IsLoaded() && !item.failedToLoad && !item.shown) return;
    if (item.interstitialAd) item.interstitialAd->Destroy();
    std::string unit = testMode && (testDeviceID.empty() || item.interstitialAdID.empty())
                           ? platform::kPublishedTestInterstitialId
                           : item.interstitialAdID;
    item.interstitialAd = service->CreateInterstitial(unit);
    item.failedToLoad = false;
    item.shown = false;
    if (!item.interstitialAd) return;
    Ref<AdManager> self(this);
    // A bare pointer, used for comparison only. A shared_ptr captured by the handle's own
    // callbacks would make the handle own itself, and it would not be released.
    platform::InterstitialAd* handle = item.interstitialAd.get();
    // A notification of a handle that a reload has since replaced concerns nobody.
    auto current = [self, adType, handle]() -> InterstitialAdItem* {
        AdManager* ads = self.get();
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
        // Set before the reload, or the test at the top of LoadInterstitial could keep the used
        // handle if it still reports itself loaded. self needs no check here: a non-null item
        // means the manager was reached.
        it->shown = true;
        self->LoadInterstitial(adType);
    };
    handle->onFailedToLoad = [self, current, adType](const std::string& error) {
        InterstitialAdItem* it = current();
        if (!it) return;
        Log::Info(std::string("ads: interstitial ") + InterstitialAdTypesName(adType) +
                  " failed to load: " + error);
        it->failedToLoad = true;
        AdManager* ads = self.get();
        if (!ads->Busy(ads->interstitialRetry))
            ads->interstitialRetry = ads->StartRoutine(ads->RetryInterstitial(adType));
    };
    handle->Load(BuildRequest());
}

void AdManager::LoadRewarded(RewardedAdTypes adType) {
    RewardedAdItem& item = rewardedAds[adType];
    if (!testMode && item.rewardedAdID.empty()) return;
    platform::AdService* service = Service();
    if (!service) return;
    if (item.rewardedAd && !item.shown && !item.failedToLoad) return; // loaded or still loading
    item.rewardedAd = service->CreateRewarded(item.rewardedAdID); // the old handle is dropped, not destroyed
    item.failedToLoad = false;
    item.shown = false;
    if (!item.rewardedAd) return;
    Ref<AdManager> self(this);
    platform::RewardedAd* handle = item.rewardedAd.get();
    auto current = [self, adType, handle]() -> RewardedAdItem* {
        AdManager* ads = self.get();
        if (!ads) return nullptr;
        RewardedAdItem& it = ads->rewardedAds[adType];
        return it.rewardedAd.get() == handle ? &it : nullptr;
    };
    handle->onClosed = [self, current, adType] {
        RewardedAdItem* it = current();
        if (!it) return;
        // Without this mark LoadRewarded would take the used handle for a fresh one and return at
        // once.
        it->shown = true;
        AdManager* ads = self.get();
        // The routine reads members of the manager, not the item, so replacing the handle in the
        // next line does not disturb it. From then on the closed handle is no longer current,
        // which is why the reward handler below leaves out the current() test.
        ads->StartRoutine(ads->GrantAfterClose());
        ads->LoadRewarded(adType);
    };
    handle->onFailedToLoad = [self, current, adType](const std::string& error) {
        RewardedAdItem* it = current();
        if (!it) return;
        Log::Info(std::string("ads: rewarded ") + RewardedAdTypesName(adType) + " failed to load: " + error);
        it->failedToLoad = true;
        AdManager* ads = self.get();
        // The rewarded placements share this one slot. If ExtraTime fails at second 20 and Hint at
        // second 22, ExtraTime is loaded again at about 25, while Hint keeps failedToLoad until
        // the next request for it starts a load.
        if (!ads->Busy(ads->rewardedRetry))
            ads->rewardedRetry = ads->StartRoutine(ads->RetryRewarded(adType));
    };
    // The reward belongs to the advertisement being shown, whichever handle reports it.
    handle->onUserEarnedReward = [self](const std::string&, double) {
        if (AdManager* ads = self.get()) ads->OnRewardEarned();
    };
    handle->Load(BuildRequest());
}

Routine AdManager::RetryBanner() {
    co_await Wait(kRetrySeconds);
    // Emptied before loading because this routine is still running: a failure reported during
    // LoadBanner would find the slot busy and start no further retry. The two routines below
    // follow the same order.
    bannerRetry = {};
    LoadBanner();
}

Routine AdManager::RetryInterstitial(InterstitialAdTypes adType) {
    co_await Wait(kRetrySeconds);
    interstitialRetry = {};
    LoadInterstitial(adType);
}

Routine AdManager::RetryRewarded(RewardedAdTypes adType) {
    co_await Wait(kRetrySeconds);
    rewardedRetry = {};
    LoadRewarded(adType);
}

// ---------------------------------------------------------------- readiness and the banner

bool AdManager::InterstitialReady(InterstitialAdTypes adType) const {
    // The index operator would add an empty item for an unknown placement, and it cannot be used
    // in a const method.
    auto it = interstitialAds.find(adType);
    return it != interstitialAds.end() && it->second.interstitialAd && it->second.interstitialAd->IsLoaded();
}

bool AdManager::RewardedReady(RewardedAdTypes adType) const {
    auto it = rewardedAds.find(adType);
    if (it == rewardedAds.end()) return false;
    const RewardedAdItem& item = it->second;
    return item.rewardedAd && item.rewardedAd->IsLoaded() && !item.shown && !item.failedToLoad;
}

void AdManager::ShowBanner() {
    ServiceLog::Record("ads", "ShowBanner");
    if (!canShowBannerAd) return;
    if (!bannerAd) LoadBanner();
    if (bannerAd) bannerAd->Show();
}

void AdManager::HideBanner() {
    ServiceLog::Record("ads", "HideBanner");
    if (bannerAd) bannerAd->Hide();
}

// ---------------------------------------------------------------- interstitials

void AdManager::ShowInterstitial(InterstitialAdTypes adType) {
    ServiceLog::Record("ads", "ShowInterstitial", {InterstitialAdTypesName(adType)});
    PresentInterstitial(adType);
}

void AdManager::PresentInterstitial(InterstitialAdTypes adType) {
    // A placement whose last load failed is loaded again too: the retry of the other placement may have held
    // the one retry slot, and it would otherwise never fill again.
    if (!interstitialAds[adType].interstitialAd || interstitialAds[adType].failedToLoad)
        LoadInterstitial(adType);
    // No handle even after the load means there is no service, the unit is empty outside test
    // mode, or the service returned none. The request is then dropped.
    if (!interstitialAds[adType].interstitialAd) return;
    // One wait serves both placements: a request for LevelEnd ends a pending wait for Refresh, so
    // the older one cannot open later.
    if (interstitialWait) StopRoutine(interstitialWait);
    interstitialWait = {};
    if (interstitialAds[adType].interstitialAd->IsLoaded()) {
        interstitialAds[adType].interstitialAd->Show();
        return;
    }
    interstitialWait = StartRoutine(WaitToShowInterstitial(adType));
}

Routine AdManager::WaitToShowInterstitial(InterstitialAdTypes adType) {
    // Asked at 100.0, the deadline is 102.5. The handle is tested before the clock, so an
    // advertisement that became ready since the last frame is shown even if this frame is already
    // past 102.5.
    const float deadline = Now() + kInterstitialWait;
    for (bool first = true;; first = false) {
        // Read anew in each pass, since a retry may have put another handle in the map. The
        // shared_ptr copy keeps this one alive through Show even if a notification replaces the
        // item meanwhile.
        std::shared_ptr<platform::InterstitialAd> handle = interstitialAds[adType].interstitialAd;
        if (!first && !handle) break;
        if (handle && handle->IsLoaded()) {
            handle->Show();
            break;
        }
        if (Now() > deadline) break;
        co_await NextFrame();
    }
    interstitialWait = {};
}

// ---------------------------------------------------------------- rewarded

void AdManager::ShowRewarded(RewardCallback onReward, GrantCallback grant, RewardedAdTypes adType) {
    ServiceLog::Record("ads", "ShowRewarded", {RewardedAdTypesName(adType)});
    Request(std::move(onReward), std::move(grant), adType);
}

void AdManager::Request(RewardCallback onReward, GrantCallback grant, RewardedAdTypes adType) {
    // A request that finds nothing ready does not wait: it starts a load for the next time and,
    // with canRewardWithoutAd on, runs grant inside this call. onReward is not run, and callbacks
    // stored earlier stay as they were.
    if (!RewardedReady(adType)) {
        LoadRewarded(adType);
        if (canRewardWithoutAd && grant) grant(); // the grant without an advertisement
        return;
    }
    if (!rewardedAds[adType].rewardedAd) LoadRewarded(adType);
    if (!rewardedAds[adType].rewardedAd) return;
    if (rewardedWait) StopRoutine(rewardedWait);
    rewardedWait = {};
    // Stored before Show, so that a notification sent during that call finds them. They replace
    // whatever an earlier request left behind.
    pendingReward = std::move(onReward);
    pendingGrant = std::move(grant);
    const RewardedAdItem& item = rewardedAds[adType];
    if (item.rewardedAd->IsLoaded() && !item.shown && !item.failedToLoad) {
        item.rewardedAd->Show();
        return;
    }
    rewardedWait = StartRoutine(WaitToShowRewarded(adType));
}

Routine AdManager::WaitToShowRewarded(RewardedAdTypes adType) {
    const float deadline = Now() + kRewardedWait;
    for (;;) {
        std::shared_ptr<platform::RewardedAd> handle = rewardedAds[adType].rewardedAd;
        if (handle && handle->IsLoaded()) {
            handle->Show();
            break;
        }
        if (Now() > deadline) break; // the callbacks stay registered until the next request
        co_await NextFrame();
    }
    rewardedWait = {};
}

void AdManager::OnRewardEarned() {
    if (!pendingReward) return;
    // Moved out and cleared before the call, so a second notification does nothing and a reward
    // callback that asks for another advertisement keeps what it stores. rewardEarned is not set
    // here; MarkRewardEarned does that, and it has to happen before GrantAfterClose reads the
    // flag.
    RewardCallback reward = std::move(pendingReward);
    pendingReward = nullptr;
    reward();
}

// One frame after the close, so that a reward notification arriving in that frame still counts.
Routine AdManager::GrantAfterClose() {
    co_await NextFrame();
    if (!pendingGrant) co_return;
    GrantCallback grant = std::move(pendingGrant);
    pendingGrant = nullptr;
    // From here the stored grant and the flag are both used up, earned or not: an advertisement
    // closed early loses its grant and leaves nothing over for the next one.
    const bool earned = rewardEarned;
    rewardEarned = false;
    if (earned) grant();
}

} // namespace vx
