/*
 * Builds the daily deal's button and the panel for a won deal, and hands DailyController the
 * objects they are made of. BuildDailyButton adds that controller to the game's object and
 * BuildDailyWonPanel looks it up there, so the button has to be built first; in the other order no
 * panel is made.
 */
#include "game/daily_controller.h"
#include "scene/reach.h"

namespace vx::scene {
namespace {

constexpr Vec2 kCentre{0.5f, 0.5f};

} // namespace

void BuildDailyButton(SceneContext& ctx, Transform* area) {
    auto* daily = ctx.game->gameObject()->AddComponent<DailyController>();
    // The top right corner, which the first screen leaves free: a calendar with today's date, the streak's
    // flame at its foot, a tick once today's deal is won, and its name under it.
    constexpr Vec2 kAt{-150, -118};
    // Anchored at the top right corner, so the negative offsets of kAt lead left and down into the
    // screen. The handler keeps a plain pointer, so the component must outlive the button.
    Button* button = MakeButton(area, "DailyButton", ButtonKey("circle_glass", {150, 150}), {1, 1}, kAt,
                                {150, 150}, [daily] { daily->Play(); });
    MakeImage(&button->transform(), "DailyButtonIcon", "icon/daily", kCentre, {0, 0}, {96, 96});
    daily->dateText = MakeText(&button->transform(), "DailyButtonDate", "", kCentre, {0, -10}, {70, 44}, 36,
                               Palette::kAmber);
    Image* flame = MakeImage(&button->transform(), "DailyStreakFlame", "ui/flame", kCentre, {-62, -48}, {84, 84});
    // The streak's number is a child of the flame, so hiding this object hides both.
    daily->streakFlame = flame->gameObject();
    daily->streakText = MakeText(&flame->transform(), "DailyStreakText", "0", kCentre, {0, -12}, {70, 44}, 36);
    daily->streakText->outline = Palette::kOutline;
    daily->todayDone =
        MakeImage(&button->transform(), "DailyDoneTick", "ui/tick", kCentre, {56, 52}, {56, 56})->gameObject();
    // A child of area, not of the button, so it is placed from the same corner: y is -118 - 108 =
    // -226.
    Text* caption = MakeWord(area, "DailyButtonText", Word::DailyDeal, {1, 1}, {kAt.x, kAt.y - 108}, {280, 40}, 28);
    caption->outline = Palette::kOutline;
}

void BuildDailyWonPanel(SceneContext& ctx) {
    auto* component = ctx.game->gameObject()->GetComponent<DailyController>();
    if (!component) return;
    Transform* card = nullptr;
    GameObject* panel = MakePanel(ctx.canvas, "dailyWonPanel", {860, 960}, &card);
    MakeWord(card, "DailyWonTitle", Word::DailyDeal, {0.5f, 1}, {0, -110}, {780, 100}, 68, Palette::kAmber);
    MakeImage(card, "DailyWonStar", "ui/star", {0.5f, 1}, {0, -290}, {190, 190});
    GameObject* gold = MakeNode(card, "DailyWonGold", {0.5f, 1}, {0, -470}, {700, 120});
    MakeImage(&gold->transform(), "DailyWonCoin", "ui/coin", kCentre, {-150, 0}, {110, 110});
    component->wonGold = gold;
    component->wonGoldText =
        MakeText(card, "DailyWonGoldText", "", {0.5f, 1}, {40, -470}, {600, 110}, 72, Palette::kAmber);
    component->wonStreakText = MakeText(card, "DailyWonStreakText", "", {0.5f, 1}, {0, -600}, {760, 80}, 48);
    Button* next = MakeButton(card, "DailyWonContinueButton", ButtonKey("green", {560, 160}), {0.5f, 0},
                              {0, 140}, {560, 160}, [component] { component->CloseWon(); });
    Text* word = MakeWord(&next->transform(), "DailyWonContinueText", Word::Continue, kCentre, {0, 0}, {520, 140}, 54);
    word->color = Palette::kInk;
    word->shadow = false;
    // Left inactive once complete, so the panel does not cover the screen from the start; the
    // controller gets it as wonPanel.
    panel->SetActive(false);
    component->wonPanel = panel;
}

} // namespace vx::scene
