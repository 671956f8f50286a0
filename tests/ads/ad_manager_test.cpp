// The ad manager on the local advertising network: start-up loads, retries, readiness, the banner,
// interstitials within their wait, and the rewarded protocol in the orders a real service produces.

#include "ads/ad_manager.h"
#include "context/game_context.h"
#include "engine/routine.h"
#include "languages/localizer.h"
#include "platform/build_settings.h"
#include "platform/local/local_ads.h"
#include "settings/settings_controller.h"
#include "sound/sound_manager.h"
#include "support/game_fixture.h"

namespace vx {
namespace {

using platform::LocalAdNetwork;
using Outcome = LocalAdNetwork::Outcome;

constexpr RewardedAdTypes kAllRewarded[] = {RewardedAdTypes::ExtraTime, RewardedAdTypes::ExtraTube,
                                            RewardedAdTypes::OpenCase, RewardedAdTypes::TimeRevive,
                                            RewardedAdTypes::x2Gold, RewardedAdTypes::Hint};

class Ads : public testing::GameFixture {
protected:
    // Outside test mode, loads take `latency` seconds unless a test decides them first.
    void LaunchSlow(double latency = 1) {
        platform::BuildSettings slow;
        slow.adTestMode = false;
        slow.adLatencySeconds = latency;
        build = slow;
        Launch();
    }
    AdManager& ads() { return *context().ads.get(); }
    LocalAdNetwork& network() { return *session_->ads(); }
    RewardedAdItem& Rewarded(RewardedAdTypes t) { return ads().rewardedAds[t]; }
    InterstitialAdItem& Interstitial(InterstitialAdTypes t) { return ads().interstitialAds[t]; }
    bool Running(RoutineHandle h) { return h && scene().routines().IsRunning(h); }
    // A rewarded request whose grant counts itself.
    void Ask(RewardedAdTypes t) {
        ads().ShowRewarded([this] { ads().MarkRewardEarned(); }, [this] { ++grants; }, t);
    }
    std::vector<std::string> Created(const char* kind) {
        std::vector<std::string> units;
        for (const ServiceCall& c : ServiceLog::Calls())
            if (c.service == "ads-created" && c.name == kind) units.push_back(c.args.at(0));
        return units;
    }
    int grants = 0;
};

TEST_F(Ads, StartUpGivesEveryPlacementARecordAndALoadingHandle) {
    LaunchSlow();
    for (RewardedAdTypes t : kAllRewarded) {
        ASSERT_TRUE(Rewarded(t).rewardedAd) << RewardedAdTypesName(t);
        EXPECT_FALSE(Rewarded(t).rewardedAd->IsLoaded());
        EXPECT_FALSE(Rewarded(t).failedToLoad);
    }
    for (InterstitialAdTypes t : {InterstitialAdTypes::LevelEnd, InterstitialAdTypes::Refresh})
        ASSERT_TRUE(Interstitial(t).interstitialAd) << InterstitialAdTypesName(t);
    ASSERT_TRUE(ads().bannerAd);
    Seconds(1.1);
    EXPECT_TRUE(ads().RewardedReady(RewardedAdTypes::TimeRevive));
    EXPECT_TRUE(Log::Contains("Adapter: LocalNetwork is initialized."));
    // Outside test mode every placement asks for its own unit.
    EXPECT_EQ(Created("banner"), std::vector<std::string>{ads().bannerUnit});
    EXPECT_EQ(Created("interstitial"),
              (std::vector<std::string>{ads().interstitialRefreshID, ads().interstitialLevelEndID}));
}

TEST_F(Ads, TestModeWithoutADeviceAsksForThePublishedTestUnitsExceptRewarded) {
    Launch();
    EXPECT_EQ(Created("banner"), std::vector<std::string>{platform::kPublishedTestBannerId});
    EXPECT_EQ(Created("interstitial"), std::vector<std::string>(2, platform::kPublishedTestInterstitialId));
    EXPECT_EQ(Created("rewarded"),
              (std::vector<std::string>{ads().rewardedExtraTimeID, ads().rewardedExtraTubeID,
                                        ads().rewardedOpenCaseID, ads().rewardedTimeReviveID,
                                        ads().rewardedX2GoldID, ads().rewardedHintID}));
}

TEST_F(Ads, ARewardThenACloseGrantsOnceOneFrameAfterTheClose) {
    Launch();
    Frames(1);
    Ask(RewardedAdTypes::ExtraTime);
    ASSERT_TRUE(network().Showing());
    const void* shown = Rewarded(RewardedAdTypes::ExtraTime).rewardedAd.get();
    ASSERT_TRUE(network().Decide(shown, Outcome::Earn));
    Frames(1);
    EXPECT_TRUE(context().ads->rewardEarned);
    EXPECT_EQ(grants, 0);
    ASSERT_TRUE(network().Decide(shown, Outcome::Close));
    Frames(1); // the close arrives
    EXPECT_EQ(grants, 0);
    Frames(1); // one frame later, the grant
    EXPECT_EQ(grants, 1);
    EXPECT_FALSE(context().ads->rewardEarned);
    Frames(10);
    EXPECT_EQ(grants, 1);
    // The placement was loaded again at once, with a fresh handle.
    EXPECT_NE(Rewarded(RewardedAdTypes::ExtraTime).rewardedAd.get(), shown);
    EXPECT_TRUE(ads().RewardedReady(RewardedAdTypes::ExtraTime));
}

TEST_F(Ads, ARewardInTheFrameAfterTheCloseStillCounts) {
    Launch();
    Frames(1);
    Ask(RewardedAdTypes::OpenCase);
    ASSERT_TRUE(network().Decide(Rewarded(RewardedAdTypes::OpenCase).rewardedAd.get(), Outcome::Close));
    Frames(1);
    ads().OnRewardEarned(); // the service's reward notification, late
    Frames(1);
    EXPECT_EQ(grants, 1);
}

TEST_F(Ads, ACloseWithoutARewardGrantsNothingAndATwiceDeliveredNotificationNothingTwice) {
    Launch();
    Frames(1);
    Ask(RewardedAdTypes::ExtraTube);
    ASSERT_TRUE(WatchAd(false)); // closed at once
    Frames(3);
    EXPECT_EQ(grants, 0);

    Frames(1);
    Ask(RewardedAdTypes::ExtraTube);
    std::shared_ptr<platform::RewardedAd> handle = Rewarded(RewardedAdTypes::ExtraTube).rewardedAd;
    ASSERT_TRUE(network().Showing());
    handle->onUserEarnedReward("reward", 1);
    handle->onUserEarnedReward("reward", 1);
    handle->onClosed();
    handle->onClosed(); // the reload replaced the handle: it no longer speaks for the placement
    Frames(3);
    EXPECT_EQ(grants, 1);
}

TEST_F(Ads, NotReadyGrantsAtOnceOnlyWhenRewardsWithoutAdsAreOn) {
    LaunchSlow();
    const void* loading = Rewarded(RewardedAdTypes::x2Gold).rewardedAd.get();
    Ask(RewardedAdTypes::x2Gold);
    EXPECT_EQ(grants, 0);
    EXPECT_EQ(Rewarded(RewardedAdTypes::x2Gold).rewardedAd.get(),
              loading); // a load in progress is left alone
    context().ads->canRewardWithoutAd = true;
    Ask(RewardedAdTypes::x2Gold);
    EXPECT_EQ(grants, 1);
    EXPECT_FALSE(network().Showing());
    EXPECT_FALSE(context().ads->rewardEarned);
    // A failed placement that is asked for is loaded again at once, with a new handle.
    ASSERT_TRUE(network().Decide(loading, Outcome::Fail));
    Frames(1);
    ASSERT_TRUE(Rewarded(RewardedAdTypes::x2Gold).failedToLoad);
    Ask(RewardedAdTypes::x2Gold);
    EXPECT_NE(Rewarded(RewardedAdTypes::x2Gold).rewardedAd.get(), loading);
    EXPECT_FALSE(Rewarded(RewardedAdTypes::x2Gold).failedToLoad);
}

TEST_F(Ads, FailedLoadsAreRetriedEveryFiveSecondsWithOneRetryPerKind) {
    LaunchSlow(30);
    const void* first = Rewarded(RewardedAdTypes::ExtraTime).rewardedAd.get();
    const void* second = Rewarded(RewardedAdTypes::ExtraTube).rewardedAd.get();
    const void* interstitial = Interstitial(InterstitialAdTypes::LevelEnd).interstitialAd.get();
    ASSERT_TRUE(network().Decide(first, Outcome::Fail));
    ASSERT_TRUE(network().Decide(second, Outcome::Fail));
    ASSERT_TRUE(network().Decide(interstitial, Outcome::Fail));
    Frames(1);
    Seconds(4.9);
    EXPECT_EQ(Rewarded(RewardedAdTypes::ExtraTime).rewardedAd.get(), first);
    Seconds(0.2);
    EXPECT_NE(Rewarded(RewardedAdTypes::ExtraTime).rewardedAd.get(), first);  // retried
    EXPECT_EQ(Rewarded(RewardedAdTypes::ExtraTube).rewardedAd.get(), second); // no retry of its own
    EXPECT_TRUE(Rewarded(RewardedAdTypes::ExtraTube).failedToLoad);
    EXPECT_NE(Interstitial(InterstitialAdTypes::LevelEnd).interstitialAd.get(), interstitial);
}

TEST_F(Ads, AnInterstitialShowsIfItLoadsWithinTwoAndAHalfRealSeconds) {
    capInterstitials = false;
    LaunchSlow(1);
    ads().ShowInterstitial(InterstitialAdTypes::LevelEnd);
    EXPECT_TRUE(Running(ads().interstitialWait));
    Seconds(1.1);
    EXPECT_TRUE(network().Showing());
    EXPECT_FALSE(Running(ads().interstitialWait));
    // Its close control comes after a few seconds; then the placement loads again.
    EXPECT_FALSE(PressOverlay("AdClose"));
    Seconds(3);
    ASSERT_TRUE(PressOverlay("AdClose"));
    EXPECT_FALSE(network().Showing());
    EXPECT_TRUE(Interstitial(InterstitialAdTypes::LevelEnd).shown ||
                Interstitial(InterstitialAdTypes::LevelEnd).interstitialAd);
}

TEST_F(Ads, TheInterstitialWaitRunsOutInRealTimeEvenWithTheGamePaused) {
    capInterstitials = false;
    LaunchSlow(4);
    ads().ShowInterstitial(InterstitialAdTypes::Refresh);
    RoutineHandle first = ads().interstitialWait;
    Seconds(0.5);
    // Asked again: the waiting request gives way to a new one.
    ads().ShowInterstitial(InterstitialAdTypes::Refresh);
    EXPECT_FALSE(Running(first));
    EXPECT_TRUE(Running(ads().interstitialWait));
    // The game's clock stands still; real time goes on.
    for (int i = 0; i < 160; ++i) {
        scene().Step(0, 1.0f / 60);
        session_->PumpServices();
    }
    EXPECT_FALSE(Running(ads().interstitialWait));
    Seconds(2);
    EXPECT_TRUE(ads().InterstitialReady(InterstitialAdTypes::Refresh)); // loaded, too late to be shown
    EXPECT_FALSE(network().Showing());
}

TEST_F(Ads, TheBannerShowsOnlyWhenAskedAndAllowedAndARetriedOneStaysHidden) {
    LaunchSlow(1);
    platform::OverlayStack& overlays = *services().overlays;
    ASSERT_TRUE(network().Decide(ads().bannerAd.get(), Outcome::Fail));
    Frames(1);
    Seconds(5.1); // retried with a new banner
    Seconds(1.1); // and loaded
    EXPECT_TRUE(overlays.empty());
    ads().ShowBanner();
    EXPECT_EQ(overlays.size(), 1u);
    EXPECT_FALSE(overlays.ModalUp()); // the game plays on beside it
    ads().HideBanner();
    EXPECT_TRUE(overlays.empty());
    context().ads->canShowBannerAd = false;
    ads().ShowBanner();
    EXPECT_TRUE(overlays.empty());
}

// A second ad manager (a scene that holds two) leaves at once, and takes nothing else with it: the object it
// shares with the sounds, the settings and the word table stays, and so does the first manager.
TEST_F(Ads, ASecondManagerDestroysOnlyItself) {
    Launch();
    AdManager* first = context().ads.get();
    GameObject* shared = first->gameObject();
    Ref<AdManager> second(shared->AddComponent<AdManager>());
    Frames(1);
    EXPECT_FALSE(second);
    ASSERT_TRUE(Ref<GameObject>(shared));
    EXPECT_EQ(context().ads.get(), first);
    EXPECT_EQ(shared->GetComponent<AdManager>(), first);
    for (Component* c : {static_cast<Component*>(context().sounds.get()),
                         static_cast<Component*>(context().settingsPage.get()),
                         static_cast<Component*>(context().words.get())}) {
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->gameObject(), shared);
    }
    ASSERT_NE(game(), nullptr);
    game()->GameStart();
    Frames(1);
    EXPECT_FALSE(rockets().inPlay().empty());
}

// The network's interstitial cap, at its edges: no fill in a run's first two minutes, then one fill per 90
// seconds after an interstitial was shown; rewarded advertisements neither count nor wait.
TEST(InterstitialCap, FillsFromTheQuietStartOnAndOncePerGapAfterAnInterstitialShows) {
    platform::OverlayStack overlays;
    platform::LocalAdSettings settings; // test mode: every load is decided in the pump that follows it
    LocalAdNetwork network(settings, &overlays);
    std::shared_ptr<platform::InterstitialAd> interstitial = network.CreateInterstitial("interstitial");
    std::shared_ptr<platform::RewardedAd> rewarded = network.CreateRewarded("rewarded");
    const auto fillsAt = [&](auto& ad, double seconds) {
        ad->Load({});
        network.Pump(seconds);
        return ad->IsLoaded();
    };
    const auto showAndClose = [&](auto& ad, double seconds) {
        ad->Show();
        network.Pump(seconds);
        ASSERT_TRUE(network.Decide(ad.get(), Outcome::Close));
        network.Pump(seconds);
    };
    EXPECT_FALSE(fillsAt(interstitial, 0));
    EXPECT_FALSE(fillsAt(interstitial, 119.9));
    EXPECT_TRUE(fillsAt(interstitial, 120));
    showAndClose(interstitial, 120);
    EXPECT_FALSE(fillsAt(interstitial, 209.9));
    EXPECT_TRUE(fillsAt(interstitial, 210));
    showAndClose(interstitial, 210);
    // A rewarded advertisement fills within the gap, and showing it starts no gap of its own.
    ASSERT_TRUE(fillsAt(rewarded, 250));
    showAndClose(rewarded, 250);
    EXPECT_FALSE(fillsAt(interstitial, 299.9));
    EXPECT_TRUE(fillsAt(interstitial, 300));
}

} // namespace
} // namespace vx
