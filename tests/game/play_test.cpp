// Taps, moves, undo, the clock and the end of a level, played through real taps on level 1's fixed board:
// Tube0 holds A A A B, Tube1 A B B B, Tube2 is empty.

#include "game/animation_controller.h"
#include "screens/stage_completed/stage_completed_panel.h"
#include "support/game_fixture.h"

namespace vx {
namespace {

using testing::GameFixture;

class Play : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        PlayLevel(1);
        a_ = Kinds("Tube0")[0];
        b_ = Kinds("Tube0")[3];
    }
    // One move: lift from one rocket, drop on another, then let the planet land.
    void MoveBall(const char* from, const char* to) {
        ASSERT_TRUE(Tap(from));
        Frames(2);
        ASSERT_TRUE(Tap(to));
        Frames(15);
    }
    // Steps until the clock ticks once.
    void Tick() {
        int before = game()->secondsLeft;
        for (int i = 0; i < 70 && game()->secondsLeft == before; ++i)
            Frames(1);
    }
    int a_ = 0, b_ = 0;
};

TEST_F(Play, TapsLiftDropAndReturnBalls) {
    // A first tap on an empty rocket lifts nothing; the next tap is a first tap again.
    ASSERT_TRUE(Tap("Tube2"));
    EXPECT_EQ(Sounds("TubeClick"), 1u);
    EXPECT_EQ(rockets().Lifted(), nullptr);

    // Lift: the top planet hangs 0.7 above the top slot.
    ASSERT_TRUE(Tap("Tube0"));
    Planet* lifted = rockets().Lifted();
    ASSERT_NE(lifted, nullptr);
    Frames(10);
    Rocket* t0 = Tube("Tube0");
    EXPECT_NEAR(lifted->transform().position().y, t0->slots[3]->transform().position().y + 0.7f, 1e-4);

    // A full rocket sends it back, recording nothing.
    ASSERT_TRUE(Tap("Tube1"));
    EXPECT_EQ(rockets().Lifted(), nullptr);
    EXPECT_EQ(Sounds("TubeSecondClick"), 1u);
    Frames(15);
    EXPECT_NEAR(lifted->transform().position().y, t0->slots[3]->transform().position().y, 1e-4);
    EXPECT_TRUE(history().empty());

    // Onto the empty rocket: recorded (0 -> 2, not won).
    MoveBall("Tube0", "Tube2");
    EXPECT_EQ(Kinds("Tube2"), std::vector<int>{b_});
    ASSERT_EQ(history().size(), 1u);
    EXPECT_EQ(history()[0].move.from, 0);
    EXPECT_EQ(history()[0].move.to, 2);
    EXPECT_FALSE(history()[0].launched);

    // Onto another kind: back, nothing recorded. Its own rocket: back as well.
    MoveBall("Tube0", "Tube2");
    EXPECT_EQ(Kinds("Tube0"), (std::vector<int>{a_, a_, a_}));
    MoveBall("Tube0", "Tube0");
    EXPECT_EQ(Kinds("Tube0"), (std::vector<int>{a_, a_, a_}));
    EXPECT_EQ(history().size(), 1u);
    EXPECT_EQ(Sounds("TubeSecondClick"), 4u);
}

TEST_F(Play, UndoTakesTheLastPlainMoveBackAndNeverAWonOne) {
    game()->Undo(); // empty history: nothing
    MoveBall("Tube0", "Tube2");
    MoveBall("Tube1", "Tube2"); // B on B
    EXPECT_EQ(Kinds("Tube2"), (std::vector<int>{b_, b_}));
    ASSERT_TRUE(Tap("GetLastMoveButton"));
    EXPECT_EQ(Kinds("Tube2"), std::vector<int>{b_});
    EXPECT_EQ(Kinds("Tube1"), (std::vector<int>{a_, b_, b_, b_}));
    // Placed at once in its slot, no tween.
    Rocket* t1 = Tube("Tube1");
    EXPECT_NEAR(t1->planets[3]->transform().position().y, t1->slots[3]->transform().position().y, 1e-4);
    EXPECT_EQ(t1->planets[3]->transform().parent(), &t1->slots[3]->transform());

    // Undo while a planet is lifted: the lifted planet goes home first and is never in two rockets.
    ASSERT_TRUE(Tap("Tube1"));
    ASSERT_NE(rockets().Lifted(), nullptr);
    ASSERT_TRUE(Tap("GetLastMoveButton"));
    EXPECT_EQ(rockets().Lifted(), nullptr);
    EXPECT_EQ(Kinds("Tube0"), (std::vector<int>{a_, a_, a_, b_}));
    EXPECT_TRUE(Kinds("Tube2").empty());
    EXPECT_EQ(Kinds("Tube1"), (std::vector<int>{a_, b_, b_, b_}));

    // Undo right after a drop, while the planet still glides: it ends where undo put it.
    ASSERT_TRUE(Tap("Tube0"));
    Frames(1);
    ASSERT_TRUE(Tap("Tube2"));
    ASSERT_TRUE(Tap("GetLastMoveButton"));
    Frames(20);
    Rocket* t0 = Tube("Tube0");
    EXPECT_NEAR(t0->planets[3]->transform().position().y, t0->slots[3]->transform().position().y, 1e-4);

    // Complete Tube1 with B: B from Tube0 to Tube2, A from Tube1 to Tube0, ... then the won move stays.
    MoveBall("Tube0", "Tube2"); // Tube0 AAA, Tube2 B
    MoveBall("Tube2", "Tube1"); // no: Tube1 is full; goes back
    EXPECT_EQ(Kinds("Tube2"), std::vector<int>{b_});
    // Tube1 = A B B B: move its Bs onto Tube2, then A onto Tube0 (which completes Tube0: A A A A).
    MoveBall("Tube1", "Tube2");
    MoveBall("Tube1", "Tube2");
    MoveBall("Tube1", "Tube2"); // Tube2 = B B B B: complete, launches
    ASSERT_FALSE(history().empty());
    EXPECT_TRUE(history().back().launched);
    auto before = history().size();
    game()->Undo();
    EXPECT_EQ(history().size(), before);
}

TEST_F(Play, WinningLevelOnePaysStoresAndOpensThePanelTwoSecondsLater) {
    MoveBall("Tube0", "Tube2"); // B to the empty rocket
    MoveBall("Tube1", "Tube2"); // B B
    MoveBall("Tube1", "Tube2"); // B B B
    MoveBall("Tube1", "Tube2"); // B B B B: first rocket completes
    EXPECT_EQ(game()->rocketsLaunched, 1);
    EXPECT_EQ(game()->secondsLeft, 40 - 1); // +10, and about a second has ticked away
    EXPECT_TRUE(Visible("_feedbackImage"));
    EXPECT_EQ(Sounds("TubeCompletedLaunch"), 1u);
    EXPECT_EQ(ServiceLog::Count("haptic", "GeneralInGame.LevelUp"), 1u);
    EXPECT_EQ(rockets().inPlay().size(), 2u);
    Seconds(2.1);
    EXPECT_EQ(scene().CountNamed("Tube2"), 0u); // launched and gone after 2 seconds
    EXPECT_FALSE(Visible("_feedbackImage"));

    MoveBall("Tube1", "Tube0"); // A onto A A A: the level is won
    EXPECT_EQ(Sounds("WinSound"), 1u);
    EXPECT_FALSE(game()->clockRunning);
    EXPECT_EQ(store().GetInt("Level"), 2);
    EXPECT_EQ(store().GetInt("Gold"), 50);
    EXPECT_EQ(store().GetInt("GiftValue"), 20);
    EXPECT_EQ(panel<StageCompletedPanel>()->rewardGoldText->text, "+ 50");
    EXPECT_EQ(game()->levelLabel->text, "LEVEL 1"); // the old number until the next level starts
    EXPECT_FALSE(Visible("stageCompletePanel"));
    Seconds(1.6);
    EXPECT_FALSE(Visible("stageCompletePanel"));
    Seconds(0.3);
    EXPECT_TRUE(Visible("stageCompletePanel"));
    EXPECT_EQ(ServiceLog::Count("analytics", "level_end"), 1u);

    // Next level from the panel.
    Seconds(2);
    ASSERT_TRUE(Tap("noThanksButton"));
    EXPECT_FALSE(Visible("stageCompletePanel"));
    EXPECT_EQ(game()->levelLabel->text, "LEVEL 2");
    EXPECT_EQ(rockets().inPlay().size(), 5u);
}

TEST_F(Play, RewardsByLevelAndTheirFollowUps) {
    struct Row {
        int level, gold;
        const char* followUp; // the service called when the panel opens
    };
    const Row rows[] = {{4, 200, "Review"},
                        {6, 300, "CreateNotification"},
                        {9, 450, nullptr},
                        {10, 500, nullptr},
                        {11, 500, nullptr}};
    for (const Row& r : rows) {
        SCOPED_TRACE("level " + std::to_string(r.level));
        PlayLevel(r.level);
        int goldBefore = store().GetInt("Gold");
        game()->WinAtOnce();
        EXPECT_EQ(store().GetInt("Gold") - goldBefore, r.gold);
        EXPECT_EQ(store().GetInt("Level"), r.level + 1);
        Seconds(1.05);
        EXPECT_TRUE(Visible("stageCompletePanel"));
        EXPECT_EQ(ServiceLog::Count("review", "Review"),
                  std::string(r.followUp ? r.followUp : "") == "Review" ? 1u : 0u);
        EXPECT_EQ(ServiceLog::Count("notifications", "RegisterChannel"),
                  std::string(r.followUp ? r.followUp : "") == "CreateNotification" ? 1u : 0u);
    }
}

TEST_F(Play, HugeNumbersSaturateInsteadOfWrapping) {
    PlayLevel(2147483647);
    store().SetInt("Gold", 2147483600);
    context().progress.SetGold(2147483600);
    game()->WinAtOnce();
    EXPECT_EQ(store().GetInt("Level"), 2147483647);
    EXPECT_EQ(store().GetInt("Gold"), 2147483647);
    EXPECT_EQ(game()->currentLevel, 2147483647);
}

TEST_F(Play, TheClockTicksOncePerGatheredSecond) {
    GameController* gc = game();
    AnimationController* anim = context().animations.get();
    gc->secondsLeft = 20;
    gc->secondFraction = 0;
    // A long frame counts once and drops the rest.
    scene().Step(2.5f, 2.5f);
    EXPECT_EQ(gc->secondsLeft, 19);
    EXPECT_FLOAT_EQ(gc->secondFraction, 0);

    gc->secondsLeft = 16;
    Tick();
    EXPECT_EQ(gc->secondsLeft, 15);
    EXPECT_TRUE(anim->timeButtonAnimationPlaying);
    // Raised to 16 while on: the tick to 15 stops it, the tick to 14 starts it again.
    gc->secondsLeft = 16;
    Tick();
    EXPECT_FALSE(anim->timeButtonAnimationPlaying);
    Tick();
    EXPECT_TRUE(anim->timeButtonAnimationPlaying);
    // Extra time lifts the clock: the next tick stops the warning.
    gc->AddMinute();
    Tick();
    EXPECT_EQ(gc->secondsLeft, 73);
    EXPECT_FALSE(anim->timeButtonAnimationPlaying);

    gc->secondsLeft = 6;
    for (int i = 0; i < 6; ++i)
        Tick();
    EXPECT_EQ(Sounds("LastSecondsSound"), 5u); // at 5, 4, 3, 2, 1
    EXPECT_EQ(Sounds("FailGame"), 1u);
    EXPECT_EQ(game()->timeText->text, "00:00");
    EXPECT_TRUE(Visible("endGamePanel"));
    EXPECT_FALSE(gc->clockRunning);
    EXPECT_FALSE(Tube("Tube0")->pressable);
    Seconds(3.0);
    EXPECT_EQ(gc->secondsLeft, 0);

    // The revive turns 0 into 60, runs the clock and unblocks the board.
    ASSERT_TRUE(Tap("ShowRewardedAdForExtraTimeSameGameButton"));
    ASSERT_TRUE(WatchAd());
    EXPECT_EQ(gc->secondsLeft, 60);
    EXPECT_TRUE(gc->clockRunning);
    EXPECT_FALSE(Visible("endGamePanel"));
    EXPECT_TRUE(Tube("Tube0")->pressable);
}

TEST_F(Play, TheExtraTubeHintStartsAfterThirtyQuietTicks) {
    AnimationController* anim = context().animations.get();
    game()->secondsLeft = 100;
    game()->secondsToRocketHint = 30;
    for (int i = 0; i < 29; ++i)
        Tick();
    EXPECT_FALSE(anim->rocketButtonPulsing);
    Tick();
    EXPECT_TRUE(anim->rocketButtonPulsing);
    EXPECT_TRUE(Visible("_tubeButton"));
    // Using the booster disables the button; the hint stops at the next tick.
    ASSERT_TRUE(Tap("_addExtraTubeButton"));
    ASSERT_TRUE(WatchAd());
    Tick();
    EXPECT_FALSE(anim->rocketButtonPulsing);
}

TEST_F(Play, TheExtraTubeJoinsTheLayoutWithANumberOfItsOwn) {
    PlayLevel(2); // 5 rockets
    ASSERT_TRUE(Tap("_addExtraTubeButton"));
    ASSERT_TRUE(WatchAd());
    ASSERT_EQ(rockets().inPlay().size(), 6u);
    Rocket* extra = Tube("TubeExtra");
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(extra->place, 5);
    EXPECT_FALSE(game()->BoosterControl(BoosterId::ExtraRocket)->enabled());
    // Two rows of three, 3.7 apart; the board's own rockets keep their 0.9, the extra one the template's
    // size.
    const float xs[] = {-1.7f, 0, 1.7f};
    for (std::size_t i = 0; i < 6; ++i) {
        const Transform& t = rockets().inPlay()[i]->transform();
        EXPECT_NEAR(t.position().x, xs[i % 3], 1e-4);
        EXPECT_NEAR(t.position().y, i < 3 ? 1.3f : 1.3f - 3.7f, 1e-4);
        EXPECT_FLOAT_EQ(t.localScale().x, i < 5 ? 0.9f : 1.0f) << "tube " << i;
    }
    // A planet can go into it, and undo finds it by its number.
    std::vector<int> before = Kinds("Tube0");
    MoveBall("Tube0", "TubeExtra");
    ASSERT_EQ(extra->planets.size(), 1u);
    EXPECT_EQ(history().back().move.to, 5);
    ASSERT_TRUE(Tap("GetLastMoveButton"));
    EXPECT_TRUE(extra->planets.empty());
    EXPECT_EQ(Kinds("Tube0"), before);

    // On a 13-rocket board: two rows of seven, 3.7 apart, every rocket at 0.8.
    PlayLevel(60);
    ASSERT_TRUE(Tap("_addExtraTubeButton"));
    ASSERT_TRUE(WatchAd());
    ASSERT_EQ(rockets().inPlay().size(), 14u);
    for (std::size_t i = 0; i < 14; ++i) {
        const Transform& t = rockets().inPlay()[i]->transform();
        EXPECT_NEAR(t.position().x, -1.9f + static_cast<float>(i % 7) * 3.8f / 6, 1e-4) << "tube " << i;
        EXPECT_NEAR(t.position().y, i < 7 ? 1.3f : 1.3f - 3.7f, 1e-4) << "tube " << i;
        EXPECT_FLOAT_EQ(t.localScale().x, 0.8f) << "tube " << i;
    }
}

} // namespace
} // namespace vx
