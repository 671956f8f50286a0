// How the board moves, played on level 1's fixed board (Tube0 A A A B, Tube1 A B B B, Tube2 empty, in one
// row): planets travel over the rocket between and drop in from above in the rule's time, a refused planet
// shakes its rocket back to where it stood, the lifted planet's rocket glows, launches smoke and spark, a
// win rains confetti before its panel, the clock warns in the last seconds, and gold counts up as the
// coins arrive.

#include <algorithm>
#include <cmath>

#include "engine/physics.h"
#include "game/board_effects.h"
#include "game/drop_path.h"
#include "game/hud.h"
#include "screens/pause/pause_menu.h"
#include "screens/stage_completed/stage_completed_panel.h"
#include "support/game_fixture.h"

namespace vx {
namespace {

using testing::GameFixture;

class Motion : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        PlayLevel(1, 7);
    }
    Rect Body(const char* tube) {
        return Tube(tube)->gameObject()->GetComponent<BoxCollider2D>()->WorldBounds();
    }
    BoardEffects& Effects() { return *context().effects.get(); }
    void Lift(const char* tube) {
        ASSERT_TRUE(Tap(tube));
        Frames(8);
    }
};

bool Hits(Vec3 centre, float radius, const Rect& r) {
    const float nx = std::clamp(centre.x, r.x, r.x + r.w), ny = std::clamp(centre.y, r.y, r.y + r.h);
    return (nx - centre.x) * (nx - centre.x) + (ny - centre.y) * (ny - centre.y) < radius * radius;
}

TEST_F(Motion, ADropGoesOverTheRocketBetweenAndFallsInFromAboveInTheRulesTime) {
    Lift("Tube0");
    Planet* ball = game()->board->Lifted();
    ASSERT_NE(ball, nullptr);
    const Rect between = Body("Tube1"), target = Body("Tube2");
    const Vec3 slot = Tube("Tube2")->slots[0]->transform().position();
    const float radius = 0.28f * ball->transform().lossyScale().x;
    ASSERT_TRUE(Tap("Tube2"));
    std::vector<Vec3> seen{ball->transform().position()};
    for (int frame = 0; frame < 12; ++frame) { // 0.2 seconds
        EXPECT_FALSE(Hits(ball->transform().position(), radius, between)) << "frame " << frame;
        Frames(1);
        seen.push_back(ball->transform().position());
    }
    EXPECT_NEAR(Distance(seen.back(), slot), 0, 1e-4f) << "lands on its slot when the rule's tween ends";
    // It comes into the target only from over its mouth, straight down.
    for (std::size_t i = 1; i < seen.size(); ++i)
        if (Hits(seen[i], radius, target)) {
            EXPECT_NEAR(seen[i].x, slot.x, 1e-3f) << "step " << i;
            EXPECT_LE(seen[i].y, seen[i - 1].y) << "step " << i;
        }
    const float highest =
        std::max_element(seen.begin(), seen.end(), [](Vec3 a, Vec3 b) { return a.y < b.y; })->y;
    EXPECT_GT(highest - radius, between.y + between.h) << "it cleared the rocket between";
}

TEST(DropPathCases, ClearsTheRowItCrossesAndNotTheOtherRow) {
    // Two rows of rockets 0.65 wide: the upper one from y 0 to 2.6, the lower from -3.3 to -0.7.
    auto rocket = [](float x, float bottom) { return Rect{x - 0.325f, bottom, 0.65f, 2.6f}; };
    const std::vector<Rect> rockets = {rocket(-1.7f, 0),     rocket(0, 0),     rocket(1.7f, 0),
                                       rocket(-1.7f, -3.3f), rocket(0, -3.3f), rocket(1.7f, -3.3f)};
    struct Case {
        const char* what;
        Vec3 from, to;
        int target;
        float cruise; // the height it crosses at
    };
    const float c = 0.3f;
    const Case cases[] = {
        {"along the upper row", {-1.7f, 2.9f, 1}, {1.7f, 0.4f, 1}, 2, 2.6f + c},
        {"along the lower row, under the upper one", {-1.7f, -0.4f, 1}, {1.7f, -2.9f, 1}, 5, -0.7f + c},
        {"up from the lower row", {-1.7f, -0.4f, 1}, {1.7f, 0.4f, 1}, 2, 2.6f + c},
        {"down from the upper row", {-1.7f, 2.95f, 1}, {1.7f, -2.9f, 1}, 5, 2.95f},
        {"back into its own rocket", {0, 2.9f, 1}, {0, 1.6f, 1}, 1, 2.9f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const DropPath path(k.from, k.to, rockets[static_cast<std::size_t>(k.target)], rockets, c);
        EXPECT_NEAR(path.cruise(), k.cruise, 1e-5f);
        EXPECT_EQ(path.At(0), k.from);
        EXPECT_EQ(path.At(1), k.to);
        // The last piece falls straight down onto the slot.
        const std::vector<Vec3>& p = path.points();
        ASSERT_GE(p.size(), 2u);
        EXPECT_EQ(p[p.size() - 2].x, k.to.x);
        EXPECT_GT(p[p.size() - 2].y, k.to.y);
        // Evenly along its length.
        EXPECT_LT(Distance(path.At(0.5f), path.At(0.25f)) - Distance(path.At(0.25f), path.At(0)), 1e-4f);
    }
}

TEST_F(Motion, ARefusedPlanetShakesItsRocketWhichSettlesWhereItStood) {
    Lift("Tube0");
    ASSERT_TRUE(Tap("Tube2"));
    Frames(15);                                         // B is alone in Tube2 now
    Lift("Tube1");                                      // B
    GameObject* refusing = Tube("Tube0")->gameObject(); // tops with A
    const Vec3 before = refusing->transform().position();
    ASSERT_TRUE(Tap("Tube0"));
    float furthest = 0;
    for (int frame = 0; frame < 15; ++frame) { // a quarter of a second
        Frames(1);
        furthest = std::max(furthest, std::fabs(refusing->transform().position().x - before.x));
        EXPECT_EQ(refusing->transform().position().y, before.y);
    }
    EXPECT_GT(furthest, 0.02f) << "a few pixels of shake";
    EXPECT_LT(furthest, 0.1f);
    Frames(5);
    EXPECT_EQ(refusing->transform().position(), before);
    EXPECT_EQ(Kinds("Tube1").size(), 4u) << "the planet went home";
    EXPECT_FALSE(scene().tweens().IsTweening(refusing));
}

TEST_F(Motion, TheLiftedPlanetsRocketGlowsUntilThePlanetIsDropped) {
    SpriteRenderer* glow = Effects().glow.get();
    ASSERT_NE(glow, nullptr);
    EXPECT_FALSE(glow->gameObject()->activeInHierarchy());
    Lift("Tube0");
    ASSERT_TRUE(glow->gameObject()->activeInHierarchy());
    EXPECT_EQ(glow->gameObject()->transform().position().xy(), Tube("Tube0")->transform().position().xy());
    EXPECT_GT(glow->color.a, 0.5f);
    ASSERT_TRUE(Tap("Tube2"));
    Frames(1);
    EXPECT_FALSE(glow->gameObject()->activeInHierarchy());
}

TEST_F(Motion, LaunchesSmokeAndSparkAndAWinRainsConfettiBeforeItsPanel) {
    auto move = [this](const char* from, const char* to) {
        Lift(from);
        ASSERT_TRUE(Tap(to));
        Frames(15);
    };
    move("Tube0", "Tube2");
    move("Tube1", "Tube2");
    move("Tube1", "Tube2");
    ASSERT_EQ(Effects().smoke->count(), 0u);
    move("Tube1", "Tube2"); // Tube2 completes and waits on its flame
    EXPECT_GT(Effects().smoke->count(), 0u) << "puffs while it waits";
    EXPECT_EQ(Effects().sparks->count(), 0u);
    Seconds(0.4);
    EXPECT_GT(Effects().sparks->count(), 8u) << "sparks at lift-off";
    EXPECT_EQ(Effects().confetti->count(), 0u) << "no confetti for a rocket that does not end the level";
    Seconds(1.8);
    move("Tube1", "Tube0"); // the level is won
    Seconds(1.0);
    EXPECT_GE(Effects().confetti->count(), 60u);
    EXPECT_FALSE(Visible("stageCompletePanel"));
    Seconds(0.9);
    EXPECT_TRUE(Visible("stageCompletePanel"));
    EXPECT_GT(Effects().confetti->count(), 0u) << "still falling as the panel comes";
    Seconds(3);
    EXPECT_EQ(Effects().confetti->count(), 0u);
    EXPECT_EQ(Effects().smoke->count(), 0u);
}

TEST_F(Motion, TheClockTurnsRedAndBeatsInTheLastFiveSeconds) {
    GameObject* clock = scene().Find("Clock");
    auto* alarm = clock->GetComponent<ClockAlarm>();
    ASSERT_NE(alarm, nullptr);
    const Color calm = game()->timeText->color;
    game()->secondsLeft = 7;
    game()->secondFraction = 0;
    Seconds(1.05);
    EXPECT_EQ(game()->secondsLeft, 6);
    EXPECT_EQ(game()->timeText->color, calm);
    EXPECT_EQ(clock->transform().localScale().x, 1.0f);
    Seconds(1.0); // 5: the last-seconds tick sounds
    ASSERT_EQ(game()->secondsLeft, 5);
    EXPECT_EQ(Sounds("LastSecondsSound"), 1u);
    EXPECT_EQ(game()->timeText->color, alarm->alarm);
    // A beat with each tick: big as the second begins, back to size within it.
    float biggest = 0, last = 0;
    for (int frame = 0; frame < 60; ++frame) {
        Frames(1);
        const float s = clock->transform().localScale().x;
        biggest = std::max(biggest, s);
        if (frame == 40) last = s;
    }
    EXPECT_GT(biggest, 1.1f);
    EXPECT_EQ(last, 1.0f);
    // Out of time: the alarm stops with the clock.
    Seconds(5);
    EXPECT_EQ(game()->secondsLeft, 0);
    EXPECT_EQ(game()->timeText->color, calm);
    EXPECT_EQ(clock->transform().localScale().x, 1.0f);
}

TEST_F(Motion, GoldCountsUpAsTheCoinsArriveAndDropsAtOnce) {
    Text* label = game()->goldText.get();
    ASSERT_EQ(label->text, "0");
    label->text = "300";
    Frames(1);
    EXPECT_EQ(label->text, "0") << "the new sum waits for its coins";
    panel<StageCompletedPanel>()->Open(); // the coins fly
    Frames(12);
    EXPECT_EQ(label->text, "0");
    std::vector<long long> shown;
    for (int frame = 0; frame < 50; ++frame) {
        Frames(1);
        shown.push_back(std::stoll(label->text));
    }
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    EXPECT_GT(std::count_if(shown.begin(), shown.end(), [](long long v) { return v > 0 && v < 300; }), 5);
    EXPECT_EQ(label->text, "300");
    // A purchase takes gold away at once; so does a label never shown before.
    label->text = "120";
    Frames(1);
    EXPECT_EQ(label->text, "120");
    // Gold that no coins bring still arrives, a moment later.
    label->text = "150";
    Seconds(3.5);
    EXPECT_EQ(label->text, "150");
}

TEST_F(Motion, PanelsFadeAndGrowInOverAFifthOfASecond) {
    panel<PauseMenu>()->Open();
    GameObject* menu = scene().Find("mainMenuPanel");
    GameObject* card = scene().Find("mainMenuPanelCard");
    auto* group = menu->GetComponent<CanvasGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->alpha, 0);
    EXPECT_NEAR(card->transform().localScale().x, 0.9f, 1e-5f);
    Frames(6);
    EXPECT_GT(group->alpha, 0.3f);
    EXPECT_LT(group->alpha, 1);
    Frames(7);
    EXPECT_EQ(group->alpha, 1);
    EXPECT_EQ(card->transform().localScale().x, 1.0f);
    // Shown again, it eases in again; and a press lands on it at once.
    panel<PauseMenu>()->Close();
    ASSERT_TRUE(Tap("ShowMainMenuButton"));
    EXPECT_LT(group->alpha, 0.2f);
    ASSERT_TRUE(Tap("CloseMainMenuButton"));
    EXPECT_FALSE(Visible("mainMenuPanel"));
}

} // namespace
} // namespace vx
