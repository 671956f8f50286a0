#include "scene/game_screen.h"

#include "engine/keys.h"
#include "engine/sprite_renderer.h"
#include "game/booster_bar.h"
#include "game/boosters.h"
#include "game/dead_end_watch.h"
#include "game/hint_guide.h"
#include "game/hud.h"
#include "game/keyboard_control.h"
#include "scene/game_scene.h"
#include "screens/pause/pause_menu.h"
#include "screens/shop/shop_panel.h"
#include "screens/ui_kit.h"
#include "widgets/animation_button_controller.h"

namespace vx::scene {

using namespace kit;

namespace {

// A pulsing light under a button of the bottom bar, hidden until a hint shows it.
GameObject* GlowUnder(Transform* bar, const char* name, Button* button, Color colour) {
    Image* g = MakeImage(bar, name, "ui/glow", kCentre, button->gameObject()->rect()->anchoredPosition(),
                         {230, 230}, colour);
    g->gameObject()->SetActive(false);
    g->transform().SetAsFirstSibling();
    g->gameObject()->AddComponent<AnimationButtonController>()->pulsedButton = button->gameObject();
    return g->gameObject();
}

} // namespace

void BuildGameScreen(SceneContext& ctx) {
    GameController* gc = ctx.game;
    AnimationController* anim = ctx.animations;
    GameObject* screen = MakeFill(ctx.canvas, "GameScreen");
    Transform* safe = SafeArea(&screen->transform(), "GameScreenSafeArea");

    // Top bar: pause, clock, level, gold, shop, in a node that keeps them off a screen's top edge (the round
    // buttons' tops are its highest part, 21 under its own top). Solid glass: a launching rocket flies
    // behind the bar, and must not show through it.
    GameObject* topBar = MakeFill(safe, "GameScreenTopBar");
    topBar->AddComponent<TopEdgeClearance>()->contentsTop = 96 - kRound.y / 2;
    Transform* t = &topBar->transform();
    Button* pause = IconButton(
        t, "ShowMainMenuButton", "pause", kTopLeft, {105, -96},
        [gc] {
            if (PauseMenu* menu = ContextOf(*gc).panels.Find<PauseMenu>()) menu->Open();
        },
        "circle_solid_glass");
    // The shop during play, not over a menu: closing it gives the level back.
    Button* shop = IconButton(
        t, "ShowShopPanelInGameButton", "shop", kTopRight, {-105, -96},
        [gc] {
            if (ShopPanel* panel = ContextOf(*gc).panels.Find<ShopPanel>()) panel->Open(false);
        },
        "circle_solid_glass");
    // The level and the clock close under each other, no lower than the pause button: every unit of height
    // the bar gives up goes to the board.
    GameObject* clock = MakeNode(t, "Clock", kTop, {0, -133}, {210, 76});
    clock->AddComponent<Image>()->sprite.key = ButtonKey("solid_glass", {210, 76});
    clock->GetComponent<Image>()->raycastTarget = false;
    gc->clockFace = clock;
    gc->timeText =
        MakeText(&clock->transform(), "timeText", "00:00", kCentre, {0, 0}, {190, 68}, 50, Palette::kAmber);
    auto* alarm = clock->AddComponent<ClockAlarm>();
    alarm->label = gc->timeText;
    alarm->calm = Palette::kAmber;
    alarm->alarm = Palette::kWarningText;
    // Left of the clock, where the gold counter leaves room; edged, as it may cross a background's planet.
    Text* plus = MakeText(t, "_timeIncreaseText", "", kTop, {-185, -133}, {150, 70}, 50, Palette::kGreen);
    plus->outline = Palette::kOutline;
    plus->gameObject()->SetActive(false);
    anim->timeIncreaseText = plus;

    // Clear of the gold counter; a longer word shrinks to fit.
    gc->levelLabel = MakeText(t, "_levelText", "", kTop, {0, -58}, {300, 72}, 58);
    // A dark edge: a long word of a language reaches over the background's planets.
    gc->levelLabel->outline = Palette::kOutline;

    // Beside the shop.
    GameObject* gold = MakeNode(t, "GoldCounter", kTopRight, {-290, -96}, {200, 96});
    gold->AddComponent<Image>()->sprite.key = ButtonKey("solid_glass", {200, 96});
    gold->GetComponent<Image>()->raycastTarget = false;
    Image* coin = MakeImage(&gold->transform(), "GoldIcon", "ui/coin", {0, 0.5f}, {44, 0}, {64, 64});
    anim->_goldImage = coin->gameObject();
    // The count starts clear of the coin.
    gc->goldText = MakeText(&gold->transform(), "goldText", "0", {0, 0.5f}, {138, 0}, {108, 80}, 50);
    gc->goldText->align = TextAlign::Left;
    gc->goldText->gameObject()->AddComponent<CountUpLabel>();

    // Praise word over the board: no box, a dark edge to read over rockets and planets, popping in.
    GameObject* praise = MakeNode(safe, "_feedbackImage", kCentre, {0, 0}, {760, 150});
    gc->praiseImage = praise;
    gc->praiseText = MakeText(&praise->transform(), "_feedbackText", "", kCentre, {0, 0}, {760, 150}, 104,
                              Palette::kAmber);
    gc->praiseText->outline = Palette::kOutline;
    auto* pop = praise->AddComponent<PopIn>();
    pop->from = 0.4f;
    pop->duration = 0.28f;
    pop->ease = Ease::OutBack;
    praise->SetActive(false);

    // Bottom bar: the boosters of the bar, in the table's order, above the banner's strip and inside the
    // safe area.
    GameObject* bar = MakeNode(&screen->transform(), "BoosterBar", kBottom, {0, 0}, {1000, 150});
    bar->AddComponent<BannerClearance>();
    Transform* b = &bar->transform();
    const std::vector<const BoosterRow*> boosters = BoostersOffered(Offer::BottomBar);
    std::vector<Ref<RectTransform>> badges; // they stand up out of the bar
    auto* layout = bar->AddComponent<BoosterBar>();
    for (std::size_t i = 0; i < boosters.size(); ++i) {
        const BoosterRow& row = *boosters[i];
        const float x = BoosterBar::PlaceOf(i, boosters.size(), layout->width, layout->maxSpacing);
        const BoosterId id = row.id;
        Button* button = GlyphButton(
            b, row.control, row.glyph, kCentre, {x, 0}, [gc, id] { RequestBooster(*gc, id); }, row.face);
        if (row.placement)
            badges.push_back(
                MakeImage(&button->transform(), "AdBadge", "ui/ad_badge", {1, 1}, {-22, -18}, kBadge)
                    ->gameObject()
                    ->rect());
        gc->boosterControls[static_cast<std::size_t>(id)] = button;
        layout->slots.push_back({id, button->gameObject()->rect()});
    }
    Button* undo = gc->BoosterControl(BoosterId::Undo);
    Button* time = gc->BoosterControl(BoosterId::ExtraTime);
    Button* rocket = gc->BoosterControl(BoosterId::ExtraRocket);

    // Highlights that draw the eye to the boosters.
    anim->extraTimeButton = GlowUnder(b, "_timeButton", time, Palette::kAmber);
    anim->extraRocketButton = GlowUnder(b, "_tubeButton", rocket, Palette::kGreen);
    layout->lights = {{anim->extraTimeButton->rect(), time->gameObject()->rect()},
                      {anim->extraRocketButton->rect(), rocket->gameObject()->rect()}};

    // The board fills the space between the two bars.
    if (BoardCamera* framing = ctx.boardCamera) {
        framing->topBar = {pause->gameObject()->rect(), shop->gameObject()->rect(), clock->rect(),
                           gold->rect(), gc->levelLabel->gameObject()->rect()};
        framing->bottomBar = bar->rect();
        framing->bottomBarParts = badges;
    }

    // A dead end: a notice under the top bar with its rewind, and the two ways out pulsing. While it shows,
    // the board camera counts it as part of the top bar: it never covers a rocket or a lifted planet.
    auto* watch = gc->gameObject()->AddComponent<DeadEndWatch>();
    // A glass strip of 110 in an area a finger's height tall (the rewind's presses), which it all takes.
    GameObject* notice = MakeNode(t, "DeadEndNotice", kTop, {0, -258}, {1000, 146});
    notice->AddComponent<Image>(); // no picture: only the area
    MakeImage(&notice->transform(), "DeadEndNoticeFace", ButtonKey("solid_glass", {1000, 110}), kCentre,
              {0, 0}, {1000, 110});
    Text* why = MakeWord(&notice->transform(), "DeadEndText", Word::DeadEndNotice, {0, 0.5f}, {345, 0},
                         {650, 96}, 36);
    why->align = TextAlign::Left;
    why->color = Palette::kAmber;
    why->lines = 2; // a long language's notice breaks onto two lines before it shrinks
    Button* rewind = PaddedButton(&notice->transform(), "RewindButton", ButtonKey("green", {290, 90}),
                                  {1, 0.5f}, {-160, 0}, {290, 90}, {290, 146}, [watch] { watch->Rewind(); });
    OnLightFace(
        MakeWord(&rewind->transform(), "RewindButtonText", Word::Rewind, kCentre, {0, 0}, {260, 72}, 40));
    notice->SetActive(false);
    watch->notice = notice;
    if (BoardCamera* framing = ctx.boardCamera) framing->topBar.push_back(notice->rect());
    watch->undoGlow = GlowUnder(b, "DeadEndUndoGlow", undo, Palette::kWarning);
    watch->rocketGlow = GlowUnder(b, "DeadEndTubeGlow", rocket, Palette::kWarning);
    layout->lights.push_back({watch->undoGlow->rect(), undo->gameObject()->rect()});
    layout->lights.push_back({watch->rocketGlow->rect(), rocket->gameObject()->rect()});

    // The rockets' keys, over the board and under every panel (game/keyboard_control.h places them).
    GameObject* keys = MakeFill(&screen->transform(), "RocketKeys");
    for (int i = 0; i < kPickKeys; ++i) {
        const std::string name = "RocketKey" + std::to_string(i + 1);
        Image* face = MakeImage(&keys->transform(), name, ButtonKey("circle_glass", {56, 56}), kCentre,
                                {0, 0}, {56, 56});
        face->raycastTarget = false;
        MakeText(&face->transform(), name + "Text", std::string(PickKeyLabel(i)), kCentre, {0, 0}, {56, 56},
                 34);
        face->gameObject()->SetActive(false);
    }

    // The hint on the board, in the world: the lift's light behind the source, the arrow over the planets.
    auto* hint = gc->gameObject()->AddComponent<HintGuide>();
    auto worldSprite = [&](const char* name, const char* key, Vec2 size, int order) {
        GameObject* o = ctx.scene->CreateObject(name);
        auto* r = o->AddComponent<SpriteRenderer>();
        r->sprite.key = key;
        r->size = size;
        r->sortingOrder = order;
        o->SetActive(false);
        return r;
    };
    hint->glow = worldSprite("HintGlow", "rocket/glow",
                             {Board::kRocketWidth + 0.62f, Board::kRocketHeight + 0.62f}, -1);
    hint->arrow = worldSprite("HintArrow", "", {1, 1}, 2);
}

void BuildKeyboard(SceneContext& ctx) {
    Scene& scene = *ctx.scene;
    auto button = [&](const char* name) {
        GameObject* o = scene.Find(name);
        return o ? o->GetComponent<Button>() : nullptr;
    };
    GameObject* ring = MakeNode(ctx.canvas, "FocusRing", kCentre, {0, 0}, {160, 160});
    auto* image = ring->AddComponent<Image>();
    image->sprite.key = "ring/160x160";
    image->raycastTarget = false;
    ring->SetActive(false);
    auto* keys = ctx.canvas->gameObject()->AddComponent<KeyboardControl>();
    keys->focusRing = image;
    if (GameObject* labels = scene.Find("RocketKeys"))
        for (std::size_t i = 0; i < labels->transform().childCount(); ++i)
            keys->rocketKeys.push_back(labels->transform().GetChild(i)->gameObject()->rect());
    keys->pause = button("ShowMainMenuButton");
    keys->undo = button("GetLastMoveButton");
}

} // namespace vx::scene
