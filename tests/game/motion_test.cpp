// How the board moves, played on level 1's fixed board (Tube0 A A A B, Tube1 A B B B, Tube2 empty, in one
// row): planets travel over the rocket between and drop in from above in the rule's time, a refused planet
// shakes its rocket back to where it stood, the lifted planet's rocket glows, launches smoke and spark, a
// win rains confetti before its panel, the clock warns in the last seconds, and gold counts up as the
// coins arrive.

#include <algorithm>
#include <cmath>

#include "engine/camera.h"
#include "engine/draw_list.h"
#include "engine/physics.h"
#include "game/animation_controller.h"
#include "game/board_effects.h"
#include "game/drop_path.h"
#include "game/hud.h"
#include "screens/pause/pause_menu.h"
#include "screens/stage_completed/stage_completed_panel.h"
#include "screens/ui_kit.h"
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

TEST_F(Motion, ARefusalSaysNoInSoundHandAndPictureAndTheRocketSettlesWhereItStood) {
    Lift("Tube0");
    ASSERT_TRUE(Tap("Tube2"));
    Frames(15);                                         // B is alone in Tube2 now
    Lift("Tube1");                                      // B
    GameObject* refusing = Tube("Tube0")->gameObject(); // tops with A
    SpriteRenderer* rim = Tube("Tube0")->rim.get();
    ASSERT_NE(rim, nullptr);
    const Vec3 before = refusing->transform().position();
    const std::size_t clicks = Sounds("TubeSecondClick");
    ASSERT_TRUE(Tap("Tube0"));
    EXPECT_EQ(Sounds("TubeSecondClick"), clicks + 1) << "the second tap's click, as every second tap";
    EXPECT_EQ(Sounds("MoveRefused"), 1u) << "and its own dull knock";
    EXPECT_EQ(ServiceLog::Count("haptic", "GeneralInGame.FailureVibration"), 1u);
    EXPECT_TRUE(rim->gameObject()->activeInHierarchy()) << "the rim shows red";
    // The shake in canvas units, as the player sees it on any screen: firmer than the old 9.
    const float unitsPerWorld = scene().mainCamera()->PixelsPerUnit() / scene().canvas()->scale();
    float furthest = 0;
    for (int frame = 0; frame < 15; ++frame) { // a quarter of a second
        Frames(1);
        furthest = std::max(furthest, std::fabs(refusing->transform().position().x - before.x));
        EXPECT_EQ(refusing->transform().position().y, before.y);
    }
    EXPECT_NEAR(furthest * unitsPerWorld, BoardEffects::kRefusalShake, 2.0f);
    Frames(20);
    EXPECT_EQ(refusing->transform().position(), before);
    EXPECT_FALSE(rim->gameObject()->activeInHierarchy()) << "red for a moment only";
    EXPECT_EQ(Kinds("Tube1").size(), 4u) << "the planet went home";
    EXPECT_FALSE(scene().tweens().IsTweening(refusing));
}

// The hand feels each move: a light tick as a planet is lifted and as it lands or goes back, a firm buzz for
// a refusal; with the vibration switch off, none of them.
TEST_F(Motion, TheHandFeelsALiftADropAndARefusalWhileVibrationIsOn) {
    for (const bool vibration : {true, false}) {
        PlayLevel(1, 7);
        ContextOf(scene()).switches.canVibration = vibration;
        ServiceLog::Clear();
        Lift("Tube0");
        ASSERT_TRUE(Tap("Tube2")); // lands
        Frames(15);
        Lift("Tube1");
        ASSERT_TRUE(Tap("Tube1")); // put back
        Frames(15);
        Lift("Tube1");
        ASSERT_TRUE(Tap("Tube0")); // refused
        Frames(15);
        std::vector<std::string> felt;
        for (const ServiceCall& c : ServiceLog::Calls())
            if (c.service == "haptic") felt.push_back(c.name + " " + (c.args.empty() ? "" : c.args[0]));
        const std::vector<std::string> expected =
            vibration ? std::vector<std::string>{"GeneralInGame.LiftVibration Selection",
                                                 "GeneralInGame.DropVibration LightImpact",
                                                 "GeneralInGame.LiftVibration Selection",
                                                 "GeneralInGame.DropVibration LightImpact",
                                                 "GeneralInGame.LiftVibration Selection",
                                                 "GeneralInGame.FailureVibration Failure"}
                      : std::vector<std::string>{};
        EXPECT_EQ(felt, expected) << "vibration " << vibration;
    }
}

TEST_F(Motion, ALiftedPlanetBobsWhileItsPlaceStaysWhereTheRulePutsIt) {
    Lift("Tube0");
    Planet* ball = game()->board->Lifted();
    ASSERT_NE(ball, nullptr);
    const Vec3 top = Tube("Tube0")->slots[3]->transform().position();
    const float size = 0.56f * ball->transform().lossyScale().y;
    float low = 0, high = 0;
    int turns = 0;
    float last = 0;
    for (int frame = 0; frame < 60; ++frame) { // one second
        Frames(1);
        EXPECT_EQ(ball->transform().position(), (Vec3{top.x, top.y + 0.7f, 1})) << "frame " << frame;
        const float bob = ball->transform().drawnPosition().y - ball->transform().position().y;
        low = std::min(low, bob), high = std::max(high, bob);
        if ((bob > 0) != (last > 0) && frame > 0) ++turns;
        last = bob;
    }
    EXPECT_NEAR(high, BoardEffects::kBobShare * size, 0.2f * BoardEffects::kBobShare * size);
    EXPECT_NEAR(low, -BoardEffects::kBobShare * size, 0.2f * BoardEffects::kBobShare * size);
    EXPECT_GE(turns, 2) << "about 1.2 times a second";
    EXPECT_LE(turns, 3);
    ASSERT_TRUE(Tap("Tube2"));
    Frames(30);
    EXPECT_EQ(ball->transform().drawnPosition(), ball->transform().position()) << "a landed planet is still";
}

TEST_F(Motion, ADropLandsWithASquashAndAPuffAndUndoFliesItBackOverTheRocketBetween) {
    Lift("Tube0");
    Planet* ball = game()->board->Lifted();
    ASSERT_TRUE(Tap("Tube2"));
    Frames(12); // the rule's 0.2 seconds: it is in its slot
    const Transform& t = ball->transform();
    EXPECT_GE(t.drawStretch().x, 1.08f) << "squashed as it strikes";
    EXPECT_LE(t.drawStretch().y, 0.92f);
    EXPECT_NEAR(t.drawnPosition().y - 0.28f * t.lossyScale().y * t.drawStretch().y,
                t.position().y - 0.28f * t.lossyScale().y, 1e-4f)
        << "its bottom stays on the slot";
    EXPECT_GT(Effects().dust->count(), 0u) << "a puff";
    Frames(8);
    EXPECT_EQ(t.drawStretch(), (Vec2{1, 1})) << "round again";

    // Undo: at home at once, its picture going back the way it came.
    const Vec3 was = t.position();
    const Rect between = Body("Tube1");
    const float radius = 0.28f * t.lossyScale().x;
    game()->Undo();
    const Vec3 home = Tube("Tube0")->slots[3]->transform().position();
    EXPECT_EQ(t.position(), (Vec3{home.x, home.y, 1}));
    EXPECT_NEAR(Distance(t.drawnPosition(), was), 0, 1e-3f) << "it starts from where it was drawn";
    float highest = t.drawnPosition().y;
    for (int frame = 0; frame < 12; ++frame) {
        Frames(1);
        EXPECT_FALSE(Hits(t.drawnPosition(), radius, between)) << "frame " << frame;
        highest = std::max(highest, t.drawnPosition().y);
    }
    EXPECT_GT(highest - radius, between.y + between.h) << "over the rocket between";
    Frames(10);
    EXPECT_EQ(t.drawnPosition(), t.position());
}

TEST_F(Motion, TheLastPlanetGoesInBeforeTheConeClosesWhileTheCompletionCountsAtTheTap) {
    auto move = [this](const char* from, const char* to) {
        Lift(from);
        ASSERT_TRUE(Tap(to));
        Frames(15);
    };
    move("Tube0", "Tube2");
    move("Tube1", "Tube2");
    move("Tube1", "Tube2");
    Lift("Tube1");
    Planet* last = game()->board->Lifted();
    Rocket* rocket = Tube("Tube2");
    GameObject* head = rocket->head.get();
    GameObject* flame = rocket->flame.get();
    ASSERT_TRUE(Tap("Tube2"));
    // At the tap, as the rules have it: counted, sounded, and the cone and flame there.
    EXPECT_EQ(game()->rocketsLaunched, 1);
    EXPECT_EQ(Sounds("TubeCompletedLaunch"), 1u);
    EXPECT_TRUE(head->activeSelf());
    EXPECT_TRUE(flame->activeSelf());
    const Vec3 slot = rocket->slots[3]->transform().position();
    for (int frame = 0; frame < 11; ++frame) {
        // The planet is still on its way: no cone is drawn over it.
        EXPECT_GT(Distance(last->transform().position(), slot), 1e-4f) << "frame " << frame;
        EXPECT_EQ(head->transform().drawStretch().y, 0.0f) << "frame " << frame;
        EXPECT_EQ(flame->transform().drawStretch().y, 0.0f) << "frame " << frame;
        Frames(1);
    }
    Frames(1);
    EXPECT_NEAR(Distance(last->transform().position(), slot), 0, 1e-4f);
    Frames(9);
    EXPECT_EQ(head->transform().drawStretch().y, 1.0f) << "closed over it";
    EXPECT_EQ(head->transform().drawOffset(), (Vec2{0, 0}));
    EXPECT_EQ(flame->transform().drawStretch().y, 1.0f);
}

TEST_F(Motion, TheExtraRocketRisesFromItsBoosterAndTheBoardGlidesToItsNewPlaces) {
    Camera* cam = scene().mainCamera();
    auto drawn = [cam](Rocket* r) { return cam->WorldToScreen(r->transform().drawnPosition().xy()); };
    std::vector<Vec2> before;
    for (const char* name : {"Tube0", "Tube1", "Tube2"})
        before.push_back(drawn(Tube(name)));
    const Rect booster = scene().canvas()->ScreenRect(*scene().Find("_addExtraTubeButton")->rect());
    game()->AddExtraRocket(); // the booster's grant, as its advertisement closes
    Frames(1);
    Rocket* extra = Tube("TubeExtra");
    ASSERT_NE(extra, nullptr);
    const char* names[] = {"Tube0", "Tube1", "Tube2"};
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_LT(Distance(Vec3{drawn(Tube(names[i])).x, drawn(Tube(names[i])).y, 0},
                           Vec3{before[i].x, before[i].y, 0}),
                  0.25f * cam->PixelsPerUnit())
            << names[i] << " does not jump";
    EXPECT_LT(
        Distance(Vec3{drawn(extra).x, drawn(extra).y, 0}, Vec3{booster.Center().x, booster.Center().y, 0}),
        0.3f * cam->PixelsPerUnit())
        << "the new rocket starts at its booster";
    EXPECT_LT(extra->transform().drawStretch().y, 0.5f);
    Frames(6);
    EXPECT_GT(Effects().smoke->count(), 0u) << "on a little smoke";
    Seconds(BoardEffects::kSettleSeconds);
    for (const char* name : {"Tube0", "Tube1", "Tube2", "TubeExtra"}) {
        EXPECT_EQ(Tube(name)->transform().drawnPosition(), Tube(name)->transform().position()) << name;
        EXPECT_EQ(Tube(name)->transform().drawStretch(), (Vec2{1, 1})) << name;
    }
}

TEST_F(Motion, WithLessMotionNothingShakesBobsSquashesOrFlies) {
    ContextOf(scene()).switches.reducedMotion = true;
    Lift("Tube0");
    Planet* ball = game()->board->Lifted();
    Frames(30);
    EXPECT_EQ(ball->transform().drawnPosition(), ball->transform().position()) << "no bob";
    ASSERT_TRUE(Tap("Tube2"));
    for (int frame = 0; frame < 20; ++frame) {
        Frames(1);
        EXPECT_EQ(ball->transform().drawStretch(), (Vec2{1, 1})) << "no squash";
    }
    Lift("Tube1");
    const Vec3 before = Tube("Tube0")->transform().position();
    ASSERT_TRUE(Tap("Tube0")); // refused
    EXPECT_TRUE(Tube("Tube0")->rim->gameObject()->activeInHierarchy()) << "the rim still says no";
    for (int frame = 0; frame < 20; ++frame) {
        Frames(1);
        EXPECT_EQ(Tube("Tube0")->transform().position(), before) << "no shake";
    }
    auto move = [this](const char* from, const char* to) {
        Lift(from);
        ASSERT_TRUE(Tap(to));
        Frames(15);
    };
    move("Tube1", "Tube2");
    move("Tube1", "Tube2");
    move("Tube1", "Tube2"); // Tube2 launches
    Seconds(2.3);
    ServiceLog::Clear();
    move("Tube1", "Tube0"); // the win
    Seconds(1.5);
    EXPECT_EQ(Effects().smoke->count() + Effects().sparks->count() + Effects().dust->count() +
                  Effects().confetti->count(),
              0u)
        << "nothing flies";
    // The panel is simply there, and the hand still feels the whole win, its title's beat included.
    Seconds(1.0);
    ASSERT_TRUE(Visible("stageCompletePanel"));
    EXPECT_EQ(scene().Find("CompletedRibbon")->transform().drawStretch(), (Vec2{1, 1}));
    EXPECT_EQ(ServiceLog::Count("haptic", "FinishScreen.WinVibration"), 4u);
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

TEST_F(Motion, LaunchesSmokeAndSparkAndAWinFeltInLayersUpToItsPanel) {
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
    ServiceLog::Clear();
    move("Tube1", "Tube0"); // the level is won, a quarter of a second ago
    Seconds(0.27);          // the last lift-off: the confetti is shot
    // From both lower corners of the screen, the pieces not yet under way waiting there.
    const Vec2 half = scene().canvas()->size() * 0.5f;
    ASSERT_GE(Effects().confetti->count(), 150u);
    int left = 0, right = 0;
    for (const Particle& p : Effects().confetti->particles()) {
        if (p.age > 0) continue;
        EXPECT_GT(std::fabs(p.position.x), half.x - 100) << "at a side";
        EXPECT_LT(p.position.y, -half.y + 100) << "at the bottom";
        (p.position.x < 0 ? left : right) += 1;
    }
    EXPECT_GT(left, 20);
    EXPECT_GT(right, 20);
    // The rocket left empty fades away.
    SpriteRenderer* empty = Tube("Tube1")->gameObject()->GetComponent<SpriteRenderer>();
    Seconds(0.7);
    EXPECT_FALSE(empty->enabled());
    EXPECT_EQ(ServiceLog::Count("haptic", "FinishScreen.WinVibration"), 3u) << "a rumble with the lift-off";
    Seconds(0.9);
    ASSERT_TRUE(Visible("stageCompletePanel"));
    // The title comes down on the panel from large, and the hand feels it land.
    GameObject* ribbon = scene().Find("CompletedRibbon");
    float largest = 0;
    for (int frame = 0; frame < 40; ++frame) {
        largest = std::max(largest, ribbon->transform().drawStretch().x);
        Frames(1);
    }
    EXPECT_GT(largest, 1.5f);
    EXPECT_EQ(ribbon->transform().drawStretch(), (Vec2{1, 1}));
    EXPECT_EQ(ServiceLog::Count("haptic", "FinishScreen.WinVibration"), 4u);
    // The confetti falls over the panel, not behind it, and keeps falling a second and a half more.
    DrawList list;
    BuildDrawList(scene(), list);
    std::ptrdiff_t card = -1, confetti = -1;
    for (std::size_t i = 0; i < list.items.size(); ++i) {
        const Sprite* sprite = list.items[i].sprite;
        if (!sprite) continue;
        if (sprite->key.rfind("panel/", 0) == 0) card = static_cast<std::ptrdiff_t>(i);
        if (sprite->key.rfind("fx/confetti", 0) == 0 && confetti < 0)
            confetti = static_cast<std::ptrdiff_t>(i);
    }
    ASSERT_GE(card, 0);
    EXPECT_GT(confetti, card);
    Seconds(0.8);
    EXPECT_GT(Effects().confetti->count(), 0u);
    Seconds(2);
    EXPECT_EQ(Effects().confetti->count(), 0u);
    EXPECT_EQ(Effects().smoke->count(), 0u);
}

TEST_F(Motion, AFullBarsChestCallsAndOpensWithAPopAndCoinsOnAPanelThatFitsWhatShows) {
    context().progress.SetGiftValue(80); // this win fills the bar
    auto move = [this](const char* from, const char* to) {
        Lift(from);
        ASSERT_TRUE(Tap(to));
        Frames(15);
    };
    for (const char* from : {"Tube0", "Tube1", "Tube1", "Tube1"})
        move(from, "Tube2");
    Seconds(2.3);
    move("Tube1", "Tube0");
    Seconds(2.2);
    ASSERT_TRUE(Visible("stageCompletePanel"));
    Seconds(0.6); // the bar fills
    GameObject* card = scene().Find("stageCompletePanelCard");
    const Rect cardBox = scene().canvas()->ScreenRect(*card->rect());
    // Every part that shows within the card, and the card not much taller than they are.
    auto fits = [&](const char* when) {
        SCOPED_TRACE(when);
        const Rect box = scene().canvas()->ScreenRect(*card->rect());
        float used = 0;
        for (Transform* t : card->transform().children()) {
            GameObject* part = t->gameObject();
            if (!part->activeSelf() || part->name() == "noThanksHolder" || part->name() == "PanelBurst")
                continue;
            const Rect r = scene().canvas()->ScreenRect(*part->rect());
            EXPECT_GE(r.y, box.y - 1) << part->name();
            EXPECT_LE(r.y + r.h, box.y + box.h + 1) << part->name();
            used += r.h;
        }
        // The way on: the next level's button, or the decline in its holder.
        for (GameObject* way : {panel<StageCompletedPanel>()->nextGameButton->gameObject(),
                                panel<StageCompletedPanel>()->noThanksButton.get()})
            if (way->activeInHierarchy()) used += scene().canvas()->ScreenRect(*way->rect()).h;
        EXPECT_GT(used / box.h, 0.7f) << "the card is mostly what it shows";
        return box.h;
    };
    // The chest calls: a glow behind it and a wiggle.
    GameObject* chest = scene().Find("giftImageClosed");
    float turned = 0;
    for (int frame = 0; frame < 90; ++frame) {
        turned = std::max(turned, std::fabs(chest->transform().localRotation()));
        Frames(1);
    }
    EXPECT_GT(turned, 3);
    EXPECT_TRUE(Visible("GiftChestGlow"));
    fits("the chest offered");
    const float before = cardBox.h;
    // Opened: its lid pops, coins burst out, and the card closes up around what is left.
    ASSERT_TRUE(Tap("giftVideoForGiftButton"));
    ASSERT_TRUE(WatchAd());
    GameObject* open = scene().Find("giftImageOpened");
    ASSERT_TRUE(open->activeInHierarchy());
    EXPECT_LT(open->transform().drawStretch().x, 1);
    EXPECT_GT(panel<StageCompletedPanel>()->burst->count(), 20u);
    Seconds(1.4); // the way on comes
    EXPECT_EQ(open->transform().drawStretch(), (Vec2{1, 1}));
    EXPECT_LT(fits("the chest opened"), before - 100);
}

TEST_F(Motion, TheBoardHoldsStillWhileABoosterPulsesUnderIt) {
    // The hints pulse the boosters, badges and all: the board's framing keeps to where they stand.
    context().animations->PulseRocketButton();
    context().animations->PlayTimeButtonAnimation();
    Camera* cam = scene().mainCamera();
    const Vec3 at = cam->transform().position();
    const float size = cam->orthographicSize;
    float pulse = 1;
    for (int frame = 0; frame < 120; ++frame) {
        Frames(1);
        ASSERT_EQ(cam->transform().position(), at) << "frame " << frame;
        ASSERT_EQ(cam->orthographicSize, size) << "frame " << frame;
        pulse = std::max(pulse, scene().Find("_addExtraTubeButton")->transform().localScale().x);
    }
    EXPECT_GT(pulse, 1.05f) << "it did pulse";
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

TEST_F(Motion, APanelDimsItsBackdropThenStandsOpaqueGrowingAndItsPartsComeInTurn) {
    panel<PauseMenu>()->Open();
    GameObject* menu = scene().Find("mainMenuPanel");
    GameObject* card = scene().Find("mainMenuPanelCard");
    Image* shade = menu->GetComponent<Image>();
    const float dark = kit::Palette::kShade.a;
    // The parts of the page it shows, in their order, and the frame each first shows in.
    std::vector<GameObject*> parts;
    for (Transform* t : scene().Find("mainMenuFirstPanel")->transform().children())
        if (t->gameObject()->activeSelf()) parts.push_back(t->gameObject());
    ASSERT_GE(parts.size(), 4u);
    std::vector<int> shownAt(parts.size(), -1);
    float largest = 0;
    int cardAt = -1;
    for (int frame = 0; frame < 36; ++frame) {
        // Whatever of the panel is drawn is drawn opaque: nothing of the board shows through its buttons.
        EXPECT_EQ(menu->GetComponent<CanvasGroup>()->alpha, 1) << "frame " << frame;
        const float k = card->transform().drawStretch().x;
        if (k > 0 && cardAt < 0) cardAt = frame;
        if (cardAt < 0) {
            EXPECT_LT(shade->color.a, dark) << "the dim comes first, frame " << frame;
        }
        largest = std::max(largest, k);
        for (std::size_t i = 0; i < parts.size(); ++i)
            if (shownAt[i] < 0 && parts[i]->transform().drawStretch().x > 0) shownAt[i] = frame;
        Frames(1);
    }
    EXPECT_NEAR(cardAt, 9, 1) << "after 0.15 s of dimming";
    EXPECT_NEAR(shade->color.a, dark, 1e-5f);
    EXPECT_GT(largest, 1.03f) << "past its size";
    EXPECT_EQ(card->transform().drawStretch(), (Vec2{1, 1})) << "and back, within 0.6 s";
    EXPECT_EQ(card->transform().localScale().x, 1.0f) << "the card itself never changed size";
    for (std::size_t i = 1; i < parts.size(); ++i) {
        EXPECT_GE(shownAt[i], shownAt[i - 1] + 2) << "part " << i;
    }
    for (GameObject* p : parts) {
        EXPECT_EQ(p->transform().drawStretch(), (Vec2{1, 1})) << p->name();
    }
    // Shown again, it comes in again; and a press lands on it at once, where it will stand.
    panel<PauseMenu>()->Close();
    ASSERT_TRUE(Tap("ShowMainMenuButton"));
    EXPECT_EQ(card->transform().drawStretch().x, 0.0f);
    ASSERT_TRUE(Tap("CloseMainMenuButton"));
    EXPECT_FALSE(Visible("mainMenuPanel"));
    // With less motion asked for, it fades in, at its size.
    ContextOf(scene()).switches.reducedMotion = true;
    ASSERT_TRUE(Tap("ShowMainMenuButton"));
    EXPECT_LT(menu->GetComponent<CanvasGroup>()->alpha, 0.2f);
    EXPECT_EQ(card->transform().drawStretch(), (Vec2{1, 1}));
    Seconds(0.3);
    EXPECT_EQ(menu->GetComponent<CanvasGroup>()->alpha, 1);
}

} // namespace
} // namespace vx
