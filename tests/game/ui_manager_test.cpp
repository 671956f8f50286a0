// The screens controller: labels, the choice of offer, and which panels block taps and stop the clock.

#include <algorithm>
#include <set>

#include "support/game_fixture.h"

namespace vx {
namespace {

using testing::GameFixture;

class Screens : public GameFixture {};

TEST_F(Screens, LabelsUseTheGamesFormats) {
    struct Row {
        int seconds;
        const char* shown;
    };
    for (Row r : {Row{0, "00:00"}, Row{9, "00:09"}, Row{10, "00:10"}, Row{60, "01:00"}, Row{75, "01:15"},
                  Row{605, "010:05"}}) {
        EXPECT_EQ(UIManager::FormatTime(r.seconds), r.shown);
    }
    Launch();
    ui()->ChangeRewardGoldText(150);
    EXPECT_EQ(ui()->rewardGoldText->text, "+ 150");
    ui()->ChangeGoldText(-20);
    EXPECT_EQ(ui()->goldText->text, "-20");
}

TEST_F(Screens, AFullGiftBarOffersOnlyTheChest) {
    Launch();
    auto shownOffers = [this] {
        std::vector<std::size_t> shown;
        for (std::size_t i = 0; i < ui()->giftButtons.size(); ++i)
            if (ui()->giftButtons[i]->activeSelf()) shown.push_back(i);
        return shown;
    };
    ASSERT_EQ(ui()->giftButtons.size(), 5u);
    for (int gift : {100, 120}) {
        context().progress.SetGiftValue(gift);
        ui()->ShowStageCompletedPanel();
        EXPECT_EQ(shownOffers(), std::vector<std::size_t>{4}) << gift;
        ui()->CloseStageCompletedPanel();
    }
    std::set<std::size_t> seen;
    for (int i = 0; i < 60; ++i) {
        context().progress.SetGiftValue(80);
        ui()->ShowStageCompletedPanel();
        auto shown = shownOffers();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_LT(shown[0], 4u);
        seen.insert(shown[0]);
        ui()->CloseStageCompletedPanel();
    }
    EXPECT_EQ(seen.size(), 4u);
}

TEST_F(Screens, TheShopFromThePauseMenuKeepsTheLevelPausedUntilTheMenuCloses) {
    PlayLevel(3);
    ASSERT_TRUE(Tap("ShowMainMenuButton"));
    EXPECT_FALSE(game()->_clockRunning);
    ASSERT_TRUE(Tap("ShowShopPanelFromMenuButton"));
    ASSERT_TRUE(Tap("CloseShopPanelButton"));
    EXPECT_FALSE(game()->_clockRunning);
    EXPECT_FALSE(Tube("Tube0")->pressable);
    EXPECT_EQ(ServiceLog::Calls().back().name, "ShowBanner");
    ASSERT_TRUE(Tap("CloseMainMenuButton"));
    EXPECT_TRUE(game()->_clockRunning);
    EXPECT_TRUE(Tube("Tube0")->pressable);

    // Opened during play, the shop's close resumes the level at once.
    ui()->ShowShopPanel(false);
    EXPECT_FALSE(game()->_clockRunning);
    ASSERT_TRUE(Tap("CloseShopPanelButton"));
    EXPECT_TRUE(game()->_clockRunning);
    EXPECT_TRUE(Tube("Tube0")->pressable);
}

TEST_F(Screens, ReplayAfterATimeOutReportsTheDeclinedReviveFirst) {
    PlayLevel(3);
    game()->_secondsLeft = 1;
    Seconds(1.1);
    ASSERT_TRUE(Visible("endGamePanel"));
    ServiceLog::Clear();
    ASSERT_TRUE(Tap("PlayAgainEndGameButton"));
    const auto& calls = ServiceLog::Calls();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls.front().name, "spend_virtual_currency");
    EXPECT_EQ(calls.front().args, (std::vector<std::string>{"item_name_noTimeRevive=3", "isTaked=False"}));
    // The game's last word to the ad manager is the interstitial; what the network does with it may follow.
    auto last =
        std::find_if(calls.rbegin(), calls.rend(), [](const ServiceCall& c) { return c.service == "ads"; });
    ASSERT_NE(last, calls.rend());
    EXPECT_EQ(last->name, "ShowInterstitial");
    EXPECT_EQ(last->args, std::vector<std::string>{"LevelEnd"});
    EXPECT_FALSE(Visible("endGamePanel"));
    EXPECT_EQ(game()->_currentLevel, 3);
    EXPECT_TRUE(game()->_clockRunning);
}

TEST_F(Screens, HomeShowsTheFirstScreenAndStopsTheClock) {
    PlayLevel(3);
    ASSERT_TRUE(Tap("ShowMainMenuButton"));
    ASSERT_TRUE(Tap("ShowFirstScreenPanelButton"));
    EXPECT_TRUE(Visible("firstScreen"));
    EXPECT_FALSE(Visible("mainMenuPanel"));
    EXPECT_FALSE(game()->_clockRunning);
    EXPECT_EQ(ServiceLog::Count("sound", "FirstScreenMusic"), 2u); // at start, and now
    ASSERT_TRUE(Tap("GameStartButton"));
    EXPECT_FALSE(Visible("firstScreen"));
    EXPECT_TRUE(game()->_clockRunning);
}

} // namespace
} // namespace vx
