// The panels: labels, the choice of offer, which panels block taps and stop the clock, and the stack that
// answers what is up, what covers the level and where the back key goes.

#include <algorithm>
#include <functional>
#include <set>

#include "game/hud.h"
#include "screens/shop/shop_panel.h"
#include "screens/stage_completed/stage_completed_panel.h"
#include "support/game_fixture.h"

namespace vx {
namespace {

using testing::GameFixture;

// Plays the panels inside the running game: taps on named buttons and the back key go in, and
// labels, visibility, the level's clock and the service log are read back. A test first starts the
// game with Launch or PlayLevel and then looks its panels up in that session. Where a panel opens
// over another, the checks ask whether closing the upper one leaves the level as the lower one
// wants it. The last test is one long session whose rows depend on each other's order.
class Screens : public GameFixture {
protected:
    // The press is only a flag on the input until a frame runs, so the frame belongs to the key: a
    // check made before it would still see the old state. The stack test also counts on one call
    // being one press, since a press that lasted into later frames would close more than one
    // panel.
    void Back() {
        scene().input().backPressed = true;
        Frames(1);
    }
};

TEST_F(Screens, LabelsUseTheGamesFormats) {
    struct Row {
        int seconds;
        const char* shown;
    };
    // 75 seconds is one minute and 15 seconds, shown as "01:15". The zero before the minutes stays
    // when they reach two digits, so 605 seconds, ten minutes and five, reads "010:05".
    for (Row r : {Row{0, "00:00"}, Row{9, "00:09"}, Row{10, "00:10"}, Row{60, "01:00"}, Row{75, "01:15"},
                  Row{605, "010:05"}}) {
        EXPECT_EQ(FormatClock(r.seconds), r.shown);
    }
    Launch();
    panel<StageCompletedPanel>()->ShowReward(150);
    EXPECT_EQ(panel<StageCompletedPanel>()->rewardGoldText->text, "+ 150");
    // A negative balance is shown as it is, with no clamp to zero. The label is checked straight
    // after ShowGold, with no frame in between.
    context().progress.SetGold(-20);
    game()->ShowGold();
    EXPECT_EQ(game()->goldText->text, "-20");
}

TEST_F(Screens, AFullGiftBarOffersOnlyTheChest) {
    Launch();
    // Collects the indices of the buttons that are switched on themselves. activeSelf ignores the
    // parents, so the answer is about the panel's choice of offer and not about whether the panel
    // is on screen.
    auto shownOffers = [this] {
        std::vector<std::size_t> shown;
        for (std::size_t i = 0; i < panel<StageCompletedPanel>()->giftButtons.size(); ++i)
            if (panel<StageCompletedPanel>()->giftButtons[i]->activeSelf()) shown.push_back(i);
        return shown;
    };
    ASSERT_EQ(panel<StageCompletedPanel>()->giftButtons.size(), 5u);
    // 100 is the full bar and 120 lies beyond it. Both must give button 4 alone, so a choice that
    // tested for exactly 100 would fail on the second round.
    for (int gift : {100, 120}) {
        context().progress.SetGiftValue(gift);
        panel<StageCompletedPanel>()->Open();
        EXPECT_EQ(shownOffers(), std::vector<std::size_t>{4}) << gift;
        panel<StageCompletedPanel>()->Close();
    }
    std::set<std::size_t> seen;
    // The offer below a full bar varies from one opening to the next, so the test gathers what it
    // sees. If the four were equally likely and independent, 60 openings would miss one of them
    // with a chance of about 4 * 0.75^60, roughly one in eight million. The gift value is set
    // again each round so that no round depends on what the previous one left.
    for (int i = 0; i < 60; ++i) {
        context().progress.SetGiftValue(80);
        panel<StageCompletedPanel>()->Open();
        auto shown = shownOffers();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_LT(shown[0], 4u);
        seen.insert(shown[0]);
        panel<StageCompletedPanel>()->Close();
    }
    EXPECT_EQ(seen.size(), 4u);
}

TEST_F(Screens, TheShopFromThePauseMenuKeepsTheLevelPausedUntilTheMenuCloses) {
    PlayLevel(3);
    ASSERT_TRUE(Tap("ShowMainMenuButton"));
    EXPECT_FALSE(game()->clockRunning);
    ASSERT_TRUE(Tap("ShowShopPanelFromMenuButton"));
    ASSERT_TRUE(Tap("CloseShopPanelButton"));
    // The pause menu is still up under the shop, so closing the shop must leave the clock stopped
    // and the tubes deaf to taps.
    EXPECT_FALSE(game()->clockRunning);
    EXPECT_FALSE(Tube("Tube0")->pressable);
    // The banner has to be the last service call so far, so anything logged after it while the
    // shop closes fails here.
    EXPECT_EQ(ServiceLog::Calls().back().name, "ShowBanner");
    ASSERT_TRUE(Tap("CloseMainMenuButton"));
    EXPECT_TRUE(game()->clockRunning);
    EXPECT_TRUE(Tube("Tube0")->pressable);

    // Opened during play, the shop's close resumes the level at once.
    panel<ShopPanel>()->Open(false);
    EXPECT_FALSE(game()->clockRunning);
    ASSERT_TRUE(Tap("CloseShopPanelButton"));
    EXPECT_TRUE(game()->clockRunning);
    EXPECT_TRUE(Tube("Tube0")->pressable);
}

TEST_F(Screens, ReplayAfterATimeOutReportsTheDeclinedReviveFirst) {
    PlayLevel(3);
    game()->secondsLeft = 1;
    // A tenth more than the second that is left, so that the clock surely reaches zero within
    // these frames.
    Seconds(1.1);
    ASSERT_TRUE(Visible("endGamePanel"));
    // Cleared after the time-out, so that the first entry in the log is the first call made by the
    // tap on replay.
    ServiceLog::Clear();
    ASSERT_TRUE(Tap("PlayAgainEndGameButton"));
    const auto& calls = ServiceLog::Calls();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls.front().name, "spend_virtual_currency");
    // The number in the argument is the level being played, 3 here.
    EXPECT_EQ(calls.front().args, (std::vector<std::string>{"item_name_noTimeRevive=3", "isTaked=False"}));
    // The game's last word to the ad manager is the interstitial; what the network does with it may follow.
    auto last =
        std::find_if(calls.rbegin(), calls.rend(), [](const ServiceCall& c) { return c.service == "ads"; });
    // The search runs from the end of the log, so it finds the latest ad call. Without one it
    // returns rend(), which must not be dereferenced below.
    ASSERT_NE(last, calls.rend());
    EXPECT_EQ(last->name, "ShowInterstitial");
    EXPECT_EQ(last->args, std::vector<std::string>{"LevelEnd"});
    EXPECT_FALSE(Visible("endGamePanel"));
    EXPECT_EQ(game()->currentLevel, 3);
    EXPECT_TRUE(game()->clockRunning);
}

TEST_F(Screens, HomeShowsTheFirstScreenAndStopsTheClock) {
    PlayLevel(3);
    ASSERT_TRUE(Tap("ShowMainMenuButton"));
    ASSERT_TRUE(Tap("ShowFirstScreenPanelButton"));
    EXPECT_TRUE(Visible("firstScreen"));
    EXPECT_FALSE(Visible("mainMenuPanel"));
    // The pause menu has closed, yet the clock must not restart, because the first screen now
    // covers the level.
    EXPECT_FALSE(game()->clockRunning);
    EXPECT_EQ(ServiceLog::Count("sound", "FirstScreenMusic"), 2u); // at start, and now
    ASSERT_TRUE(Tap("GameStartButton"));
    EXPECT_FALSE(Visible("firstScreen"));
    EXPECT_TRUE(game()->clockRunning);
}

// What is up is what came up last: the monkey's screen names, the level's cover and its clock come from the
// stack, and the back key goes to the topmost panel that takes it, or pauses a level in plain view.
TEST_F(Screens, TheStackAnswersForWhatCameUpLastAndTakesTheBackKeyFromTheTop) {
    PlayLevel(3);
    // Covering the level and stopping its clock are separate answers: the lost panel stops the
    // clock but does not cover the level, so one flag could not describe it.
    struct Row {
        const char* step;
        std::function<void()> act;
        const char* screen;
        bool covers;
        bool clockRuns;
    };
    // Each row starts from the state the row before it left, so a row cannot be moved or removed
    // alone.
    const Row rows[] = {
        {"the level", [] {}, "", false, true},
        {"back on the level pauses it", [this] { Back(); }, "pause menu", true, false},
        {"the settings over the menu", [this] { ASSERT_TRUE(Tap("ShowSettingsMenuButton")); }, "settings",
         true, false},
        {"back closes the settings", [this] { Back(); }, "pause menu", true, false},
        {"the shop over the menu", [this] { ASSERT_TRUE(Tap("ShowShopPanelFromMenuButton")); }, "shop", true,
         false},
        {"back closes the shop", [this] { Back(); }, "pause menu", true, false},
        {"back resumes", [this] { Back(); }, "", false, true},
        {"home",
         [this] {
             // The previous row resumed the level, so this press opens the pause menu again, which
             // holds the button tapped next.
             Back();
             ASSERT_TRUE(Tap("ShowFirstScreenPanelButton"));
         },
         "first screen", true, false},
        {"back does nothing on the first screen", [this] { Back(); }, "first screen", true, false},
        {"the settings over it", [this] { ASSERT_TRUE(Tap("FirstScreenSettingsButton")); }, "settings", true,
         false},
        {"back returns to it", [this] { Back(); }, "first screen", true, false},
        {"its shop", [this] { ASSERT_TRUE(Tap("ShowShopPanelButton")); }, "shop", true, false},
        {"back returns to it again", [this] { Back(); }, "first screen", true, false},
        {"PLAY", [this] { ASSERT_TRUE(Tap("GameStartButton")); }, "", false, true},
        {"the clock runs out",
         [this] {
             game()->secondsLeft = 1;
             Seconds(1.1);
         },
         "lost", false, false},
        {"back does nothing on the lost panel", [this] { Back(); }, "lost", false, false},
    };
    for (const Row& r : rows) {
        // An ASSERT inside a step leaves only that step's lambda. The checks below still run after
        // a failed tap, and later rows may then fail as a consequence, so read the first failure
        // first.
        r.act();
        EXPECT_EQ(context().panels.ScreenName(), r.screen) << r.step;
        EXPECT_EQ(context().panels.CoversLevel(), r.covers) << r.step;
        // The stack's answer and the game's own flag are checked side by side, so that a clock
        // which no longer follows the stack shows up at the step where they part.
        EXPECT_EQ(context().panels.StopsClock(), !r.clockRuns) << r.step;
        EXPECT_EQ(game()->clockRunning, r.clockRuns) << r.step;
    }
}

} // namespace
} // namespace vx
