#include "scene/screens.h"

#include "game/boosters.h"
#include "game/dead_end_watch.h"
#include "game/hud.h"
#include "game/keyboard_control.h"
#include "scene/background_view.h"
#include "scene/decorations.h"
#include "scene/reach.h"
#include "widgets/animation_button_controller.h"
#include "widgets/continue_button_script.h"
#include "widgets/fill_image_script.h"
#include "widgets/play_button_animation.h"
#include "widgets/screen_safe_area_scaler.h"
#include "widgets/take_gift_button_script.h"

namespace vx::scene {
namespace {

constexpr Vec2 kTop{0.5f, 1}, kBottom{0.5f, 0}, kCentre{0.5f, 0.5f}, kTopLeft{0, 1}, kTopRight{1, 1};
constexpr Vec2 kRound{150, 150};
// The settings page: its switches, language and links, and the progress transfer's row under them.
constexpr float kSettingsCardHeight = 1748;
// The advertisement badge in its art's 7:5.
constexpr Vec2 kBadge{84, 60}, kBigBadge{92, 66};

// Amber and green faces are light: what is written or drawn on them is dark, as white on them would not
// read (1.7:1).
bool LightFace(std::string_view style) {
    return style.find("amber") != std::string_view::npos || style.find("green") != std::string_view::npos;
}

// Words on a light face: ink, without the shadow that lifts white words off dark ones.
Text* OnLightFace(Text* t) {
    t->color = Palette::kInk;
    t->shadow = false;
    return t;
}

// A round button with a glyph on top.
Button* GlyphButton(Transform* parent, const std::string& name, const std::string& glyph, Vec2 anchor,
                    Vec2 pos, std::function<void()> onClick, const char* style = "circle_glass") {
    Button* b = MakeButton(parent, name, ButtonKey(style, kRound), anchor, pos, kRound, std::move(onClick));
    MakeImage(&b->transform(), name + "Icon", glyph, kCentre, {0, 0}, {92, 92},
              LightFace(style) ? Palette::kInk : Color::White());
    return b;
}

// The same with one of the icons.
Button* IconButton(Transform* parent, const std::string& name, const std::string& icon, Vec2 anchor, Vec2 pos,
                   std::function<void()> onClick, const char* style = "circle_glass") {
    return GlyphButton(parent, name, "icon/" + icon, anchor, pos, std::move(onClick), style);
}

// A pulsing light under a button of the bottom bar, hidden until a hint shows it.
GameObject* GlowUnder(Transform* bar, const char* name, Button* button, Color colour) {
    Image* g = MakeImage(bar, name, "ui/glow", kCentre, button->gameObject()->rect()->anchoredPosition(),
                         {230, 230}, colour);
    g->gameObject()->SetActive(false);
    g->transform().SetAsFirstSibling();
    g->gameObject()->AddComponent<AnimationButtonController>()->_button = button->gameObject();
    return g->gameObject();
}

Button* WideButton(Transform* parent, const std::string& name, const char* style, Word word, Vec2 anchor,
                   Vec2 pos, Vec2 size, std::function<void()> onClick) {
    Button* b = MakeButton(parent, name, ButtonKey(style, size), anchor, pos, size, std::move(onClick));
    Text* t = MakeWord(&b->transform(), name + "Text", word, kCentre, {0, 0}, {size.x - 40, size.y - 20}, 54);
    if (LightFace(style)) OnLightFace(t);
    return b;
}

// A button that takes presses on more than it draws: an invisible area of `hit` around a face of `face`, so
// that a slim control is still a finger's width (48 dp, 144 canvas units on the smallest phones).
Button* PaddedButton(Transform* parent, const std::string& name, const std::string& faceKey, Vec2 anchor,
                     Vec2 pos, Vec2 face, Vec2 hit, std::function<void()> onClick) {
    GameObject* o = MakeNode(parent, name, anchor, pos, hit);
    o->AddComponent<Image>(); // no picture: only the area
    Image* faceImage = MakeImage(&o->transform(), name + "Face", faceKey, kCentre, {0, 0}, face);
    auto* b = o->AddComponent<Button>();
    b->targetGraphic = faceImage;
    if (onClick) b->AddListener(std::move(onClick));
    return b;
}

// A child that covers the part of the screen that notches and rounded corners leave free.
Transform* SafeArea(Transform* parent, const std::string& name) {
    GameObject* area = MakeFill(parent, name);
    area->AddComponent<ScreenSafeAreaScaler>();
    return &area->transform();
}

} // namespace

void BuildGameScreen(SceneContext& ctx) {
    GameController* gc = ctx.game;
    UIManager* ui = ctx.ui;
    AnimationController* anim = ctx.animations;
    GameObject* screen = MakeFill(ctx.canvas, "GameScreen");
    Transform* t = SafeArea(&screen->transform(), "GameScreenSafeArea");

    // Top bar: pause, clock, level, gold, shop.
    Button* pause =
        IconButton(t, "ShowMainMenuButton", "pause", kTopLeft, {105, -96}, [ui] { ui->ShowMainMenu(); });
    // The shop during play, not over a menu: closing it gives the level back.
    Button* shop = IconButton(t, "ShowShopPanelInGameButton", "shop", kTopRight, {-105, -96},
                              [ui] { ui->ShowShopPanel(false); });
    // The level and the clock close under each other, no lower than the pause button: every unit of height
    // the bar gives up goes to the board.
    GameObject* clock = MakeNode(t, "Clock", kTop, {0, -133}, {210, 76});
    clock->AddComponent<Image>()->sprite.key = ButtonKey("glass", {210, 76});
    clock->GetComponent<Image>()->raycastTarget = false;
    ui->timeText =
        MakeText(&clock->transform(), "timeText", "00:00", kCentre, {0, 0}, {190, 68}, 50, Palette::kAmber);
    auto* alarm = clock->AddComponent<ClockAlarm>();
    alarm->label = ui->timeText;
    alarm->calm = Palette::kAmber;
    alarm->alarm = Palette::kWarningText;
    // Left of the clock, where the gold counter leaves room; edged, as it may cross a background's planet.
    Text* plus = MakeText(t, "_timeIncreaseText", "", kTop, {-185, -133}, {150, 70}, 50, Palette::kGreen);
    plus->outline = Palette::kOutline;
    plus->gameObject()->SetActive(false);
    anim->_timeIncreaseText = plus;

    // Clear of the gold counter; a longer word shrinks to fit.
    gc->_levelText = MakeText(t, "_levelText", "", kTop, {0, -58}, {300, 72}, 58);
    // A dark edge: a long word of a language reaches over the background's planets.
    gc->_levelText->outline = Palette::kOutline;

    // Beside the shop.
    GameObject* gold = MakeNode(t, "GoldCounter", kTopRight, {-290, -96}, {200, 96});
    gold->AddComponent<Image>()->sprite.key = ButtonKey("glass", {200, 96});
    gold->GetComponent<Image>()->raycastTarget = false;
    Image* coin = MakeImage(&gold->transform(), "GoldIcon", "ui/coin", {0, 0.5f}, {44, 0}, {64, 64});
    anim->_goldImage = coin->gameObject();
    // The count starts clear of the coin.
    ui->goldText = MakeText(&gold->transform(), "goldText", "0", {0, 0.5f}, {138, 0}, {108, 80}, 50);
    ui->goldText->align = TextAlign::Left;
    ui->goldText->gameObject()->AddComponent<CountUpLabel>();

    // Praise word over the board: no box, a dark edge to read over rockets and planets, popping in.
    GameObject* praise = MakeNode(t, "_feedbackImage", kCentre, {0, 0}, {760, 150});
    gc->_feedbackImage = praise;
    gc->_feedbackText = MakeText(&praise->transform(), "_feedbackText", "", kCentre, {0, 0}, {760, 150}, 104,
                                 Palette::kAmber);
    gc->_feedbackText->outline = Palette::kOutline;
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
    const float spacing =
        std::min(250.0f, 1000.0f / static_cast<float>(std::max<std::size_t>(boosters.size(), 1)));
    for (std::size_t i = 0; i < boosters.size(); ++i) {
        const BoosterRow& row = *boosters[i];
        const float x = (static_cast<float>(i) - static_cast<float>(boosters.size() - 1) / 2) * spacing;
        const BoosterId id = row.id;
        Button* button = GlyphButton(
            b, row.control, row.glyph, kCentre, {x, 0}, [gc, id] { RequestBooster(*gc, id); }, row.face);
        if (row.placement)
            MakeImage(&button->transform(), "AdBadge", "ui/ad_badge", {1, 1}, {-22, -18}, kBadge);
        gc->boosterControls[static_cast<std::size_t>(id)] = button;
    }
    Button* undo = gc->BoosterControl(BoosterId::Undo);
    Button* time = gc->BoosterControl(BoosterId::ExtraTime);
    Button* tube = gc->BoosterControl(BoosterId::ExtraRocket);

    // Highlights that draw the eye to the boosters.
    anim->_timeButton = GlowUnder(b, "_timeButton", time, Palette::kAmber);
    anim->_tubeButton = GlowUnder(b, "_tubeButton", tube, Palette::kGreen);

    // The board fills the space between the two bars.
    if (BoardCamera* framing = ctx.boardCamera) {
        framing->topBar = {pause->gameObject()->rect(), shop->gameObject()->rect(), clock->rect(),
                           gold->rect(), gc->_levelText->gameObject()->rect()};
        framing->bottomBar = bar->rect();
    }

    // A dead end: a notice under the top bar with its rewind, and the two ways out pulsing. While it shows,
    // the board camera counts it as part of the top bar: it never covers a rocket or a lifted planet.
    auto* watch = gc->gameObject()->AddComponent<DeadEndWatch>();
    // A glass strip of 110 in an area a finger's height tall (the rewind's presses), which it all takes.
    GameObject* notice = MakeNode(t, "DeadEndNotice", kTop, {0, -258}, {1000, 146});
    notice->AddComponent<Image>(); // no picture: only the area
    MakeImage(&notice->transform(), "DeadEndNoticeFace", ButtonKey("glass", {1000, 110}), kCentre, {0, 0},
              {1000, 110});
    Text* why = MakeWord(&notice->transform(), "DeadEndText", Word::DeadEndNotice, {0, 0.5f}, {345, 0},
                         {650, 96}, 36);
    why->align = TextAlign::Left;
    why->color = Palette::kAmber;
    Button* rewind = PaddedButton(&notice->transform(), "RewindButton", ButtonKey("green", {290, 90}),
                                  {1, 0.5f}, {-160, 0}, {290, 90}, {290, 146}, [watch] { watch->Rewind(); });
    MakeWord(&rewind->transform(), "RewindButtonText", Word::Rewind, kCentre, {0, 0}, {260, 72}, 40);
    notice->SetActive(false);
    watch->notice = notice;
    if (BoardCamera* framing = ctx.boardCamera) framing->topBar.push_back(notice->rect());
    watch->undoGlow = GlowUnder(b, "DeadEndUndoGlow", undo, Palette::kWarning);
    watch->tubeGlow = GlowUnder(b, "DeadEndTubeGlow", tube, Palette::kWarning);
}

void BuildFirstScreen(SceneContext& ctx) {
    UIManager* ui = ctx.ui;
    GameController* gc = ctx.game;
    GameObject* first = MakeFill(ctx.canvas, "firstScreen");
    auto* back = first->AddComponent<Image>(); // covers the game screen, presses included
    back->sprite.key = BackgroundView::KeyFor(0, ctx.scene->screen().width, ctx.scene->screen().height);
    Transform* t = SafeArea(&first->transform(), "FirstScreenSafeArea");
    constexpr Vec2 kTitle{0, -330};
    BuildMenuSky(t, kTitle);
    MakeText(t, "Title", "Vexilor", kTop, kTitle, {900, 200}, 150, Palette::kAmber);
    MakeWord(t, "TitleTagline", Word::NewRocketsAndPlanets, kTop, {0, -470}, {920, 80}, 36);

    Text* level = MakeText(t, "FirstScreenLevelText", "", kBottom, {0, 700}, {600, 90}, 60);
    level->gameObject()->AddComponent<FirstScreenLevel>();
    Button* play = WideButton(t, "GameStartButton", "green", Word::Play, kBottom, {0, 530}, {540, 180},
                              [gc] { gc->GameStart(); });
    play->gameObject()->AddComponent<PlayButtonAnimation>();
    // Opened over a menu, as from the pause menu: closing it must not start a level's clock behind the first
    // screen.
    IconButton(t, "ShowShopPanelButton", "shop", kBottom, {-150, 335}, [ui] { ui->ShowShopPanel(true); });
    // Settings from the first screen: the menu's settings page over it, and back to the first screen after.
    IconButton(t, "FirstScreenSettingsButton", "settings", kBottom, {150, 335}, [ui] {
        if (GameObject* menu = ui->mainMenuPanel.get()) menu->SetActive(true);
        ui->ShowSettingsMenu();
    });
    ui->firstScreen = first;
    ctx.settings->firstScreen = first;
    BuildDailyButton(ctx, t);
    BuildRoadOfLevels(ctx, t);

    // The cross-promotion strip's place (scene/cross_marketing.cpp fills it): round buttons of 132 with their
    // names under them, between the bottom of the safe area and the caption under the shop and settings.
    GameObject* other = MakeNode(t, "otherGames", kBottom, {0, 126}, {1000, 176});
    other->SetActive(false);
    ui->otherGames = other;
    GameObject* otherMain = MakeNode(t, "otherGamesMain", kBottom, {0, 126}, {1000, 176});
    otherMain->SetActive(false);
    ui->otherGamesMain = otherMain;
    Text* caption = MakeWord(t, "otherGamesMainText", Word::TryOurGames, kBottom, {0, 230}, {900, 44}, 38);
    caption->gameObject()->SetActive(false);
    ui->otherGamesMainText = caption->gameObject();
    Text* inGame = MakeWord(t, "otherGamesInGameText", Word::TryOurGames, kBottom, {0, 230}, {900, 44}, 38);
    inGame->gameObject()->SetActive(false);
    ui->otherGamesInGameText = inGame->gameObject();
}

// The settings page: four switches, the language arrows, and the links. Every control is a finger's height
// (144 canvas units) and no two touch.
void BuildSettingsPage(SceneContext& ctx, Transform* page) {
    UIManager* ui = ctx.ui;
    SettingsController* sc = ctx.settings;
    MakeWord(page, "SettingsTitle", Word::Settings, kTop, {20, -92}, {480, 100}, 76);
    IconButton(page, "CloseSettingsMenuButton", "back", kTopLeft, {95, -92}, [ui] {
        ui->CloseSettingsMenu();
        GameObject* first = ui->firstScreen.get();
        if (first && first->activeInHierarchy())
            if (GameObject* menu = ui->mainMenuPanel.get()) menu->SetActive(false);
    });
    // The switch's track is drawn at its own size, so it stays a crisp pill at any density.
    constexpr Vec2 kTrack{150, 76};
    sc->_openImage.key = "switch/on/150x76";
    sc->_closeImage.key = "switch/off/150x76";
    struct Row {
        const char* key;
        Word word;
        const char* icon;
        Ref<GameObject> SettingsController::*knob;
    };
    const Row rows[] = {
        {"Notification", Word::Notification, "notification_on", &SettingsController::notificationSlider},
        {"Vibration", Word::Vibration, "vibration_on", &SettingsController::vibrationSlider},
        {"Sounds", Word::Sound, "sound_on", &SettingsController::soundsSlider},
        {"Music", Word::Music, "music_on", &SettingsController::musicSlider}};
    float y = -234;
    for (const Row& r : rows) {
        std::string key = r.key;
        MakeImage(page, key + "Icon", std::string("icon/") + r.icon, kTop, {-320, y}, {80, 80});
        Text* label = MakeWord(page, key + "Label", r.word, kTop, {-60, y}, {380, 80}, 42);
        label->align = TextAlign::Left;
        // The switch: its track shows on or off, the knob slides between (-27, 0) and (32, 0) on it.
        Button* sw = PaddedButton(page, "ChangeSettingByValue" + key + "Button", sc->_closeImage.key, kTop,
                                  {270, y}, kTrack, {190, 146}, [sc, key] { sc->ToggleSetting(key); });
        Transform* track = sw->transform().GetChild(0);
        GameObject* knob =
            MakeImage(track, std::string(r.key) + "Knob", "ui/slider_knob", kCentre, {-27, 0}, {70, 70})
                ->gameObject();
        sc->*(r.knob) = knob;
        y -= 148;
    }
    // Language: arrows around the current language's name.
    MakeWord(page, "LanguageLabel", Word::Language, kTop, {0, y + 46}, {600, 52}, 40);
    y -= 60;
    IconButton(page, "ChangeLanguageLeftSideButton", "arrow_left", kTop, {-260, y},
               [sc] { sc->ChangeLanguageLeftSide(); });
    sc->_currentLanguageText =
        MakeText(page, "_currentLanguageText", "", kTop, {0, y}, {360, 90}, 48, Palette::kAmber);
    IconButton(page, "ChangeLanguageRightSideButton", "arrow_right", kTop, {260, y},
               [sc] { sc->ChangeLanguageRightSide(); });
    // The links, one a row: the longest of them in Russian needs the whole width.
    y -= 154;
    struct Link {
        const char* name;
        Word word;
        std::function<void()> click;
    };
    const Link links[] = {{"RateUsButton", Word::RateUs, [ui] { ui->RateUs(); }},
                          {"onFeedbackClickButton", Word::ContactUs, [sc] { sc->OpenFeedbackMail(); }},
                          {"ShowPrivacyPolicyButton", Word::Privacy, [ui] { ui->ShowPrivacyPolicy(); }},
                          {"ShowTermsOfUseButton", Word::TermsOfUse, [ui] { ui->ShowTermsOfUse(); }}};
    for (const Link& l : links) {
        Button* b = PaddedButton(page, l.name, ButtonKey("glass", {720, 108}), kTop, {0, y}, {720, 108},
                                 {720, 146}, l.click);
        MakeWord(&b->transform(), std::string(l.name) + "Text", l.word, kCentre, {0, 0}, {680, 80}, 40);
        y -= 148;
    }
    BuildTransferRow(ctx, page, y);
}

void BuildPauseMenu(SceneContext& ctx) {
    UIManager* ui = ctx.ui;
    Transform* card = nullptr;
    // Tall enough for the settings page, which shares the card.
    GameObject* menu = MakePanel(ctx.canvas, "mainMenuPanel", {900, kSettingsCardHeight}, &card);
    // A little below the middle: the settings page's top control clears a phone's notch, its last row the
    // gesture strip.
    card->gameObject()->rect()->SetAnchoredPosition({0, -14});
    GameObject* first = MakeFill(card, "mainMenuFirstPanel");
    Transform* f = &first->transform();
    WideButton(f, "CloseMainMenuButton", "green", Word::Continue, kCentre, {0, 345}, {620, 160},
               [ui] { ui->CloseMainMenu(); });
    WideButton(f, "ShowFirstScreenPanelButton", "amber", Word::Home, kCentre, {0, 115}, {620, 160},
               [ui] { ui->ShowFirstScreenPanel(); });
    WideButton(f, "ShowShopPanelFromMenuButton", "amber", Word::Themes, kCentre, {0, -115}, {620, 160},
               [ui] { ui->ShowShopPanel(true); });
    WideButton(f, "ShowSettingsMenuButton", "glass", Word::Settings, kCentre, {0, -345}, {620, 160},
               [ui] { ui->ShowSettingsMenu(); });
    ui->mainMenuFirstPanel = first;

    GameObject* settings = MakeFill(card, "settingsMenu");
    BuildSettingsPage(ctx, &settings->transform());
    settings->SetActive(false);
    card->gameObject()->AddComponent<CardFitsPage>()->pages = {{settings, kSettingsCardHeight}, {first, 1100}};
    ui->settingsMenu = settings;
    menu->SetActive(false);
    ui->mainMenuPanel = menu;
}

void BuildLostPanel(SceneContext& ctx) {
    UIManager* ui = ctx.ui;
    GameController* gc = ctx.game;
    Transform* card = nullptr;
    GameObject* panel = MakePanel(ctx.canvas, "endGamePanel", {860, 900}, &card);
    MakeWord(card, "LostTitle", Word::YouLose, kTop, {0, -130}, {780, 110}, 84, Palette::kWarningText);
    MakeImage(card, "LostClock", "icon/extra_time", kCentre, {0, 90}, {200, 200});
    for (const BoosterRow* row : BoostersOffered(Offer::LostPanel)) {
        const BoosterId id = row->id;
        Button* revive = WideButton(card, row->control, "green", Word::Continue, kCentre, {0, -140},
                                    {620, 160}, [gc, id] { RequestBooster(*gc, id); });
        if (row->placement)
            MakeImage(&revive->transform(), "AdBadge", "ui/ad_badge", {1, 1}, {-26, -20}, kBigBadge);
        gc->boosterControls[static_cast<std::size_t>(id)] = revive;
    }
    IconButton(
        card, "PlayAgainEndGameButton", "restart", kBottom, {0, 120}, [ui] { ui->PlayAgainEndGame(); },
        "circle_amber");
    panel->SetActive(false);
    ui->endGamePanel = panel;
}

void BuildStageCompletedPanel(SceneContext& ctx) {
    UIManager* ui = ctx.ui;
    GameController* gc = ctx.game;
    Transform* card = nullptr;
    GameObject* panel = MakePanel(ctx.canvas, "stageCompletePanel", {900, 1300}, &card);
    MakeWord(card, "CompletedTitle", Word::Completed, kTop, {0, -120}, {820, 110}, 84, Palette::kAmber);

    // Reward: a picture and the gold just earned.
    ui->goldImage = MakeImage(card, "goldImage", "ui/coin", kTop, {-120, -290}, {140, 140})->gameObject();
    ui->timeImage =
        MakeImage(card, "timeImage", "icon/extra_time", kTop, {-120, -290}, {150, 150}, Palette::kAmber)
            ->gameObject();
    ui->tubeImage =
        MakeImage(card, "tubeImage", "icon/extra_tube", kTop, {-120, -290}, {150, 150}, Palette::kAmber)
            ->gameObject();
    ui->timeImage->SetActive(false);
    ui->tubeImage->SetActive(false);
    ui->rewardGoldText =
        MakeText(card, "rewardGoldText", "", kTop, {90, -290}, {300, 100}, 72, Palette::kAmber);

    // Gift bar with the chest at its end.
    // The bar's art is 10:1.
    GameObject* bar = MakeNode(card, "fillImageScript", kTop, {-60, -470}, {600, 60});
    bar->AddComponent<Image>()->sprite.key = "ui/giftbar_back";
    bar->GetComponent<Image>()->raycastTarget = false;
    Image* fill = MakeImage(&bar->transform(), "GiftBarFill", "ui/giftbar_fill", kCentre, {0, 0}, {600, 60});
    fill->filled = true;
    fill->fillAmount = 0;
    auto* fillScript = bar->AddComponent<FillImageScript>();
    fillScript->image = fill;
    fillScript->fillText = MakeText(&bar->transform(), "GiftBarText", "0%", kCentre, {0, 0}, {300, 60}, 40);
    fillScript->fillText->outline = Palette::kOutline; // it reads over the amber fill as over the track
    ui->fillImageScript = fillScript;
    ui->giftImageClosed =
        MakeImage(card, "giftImageClosed", "ui/chest_closed", kTop, {320, -470}, {150, 150})->gameObject();
    ui->giftImageOpened =
        MakeImage(card, "giftImageOpened", "ui/chest_open", kTop, {320, -470}, {150, 150})->gameObject();
    ui->giftImageOpened->SetActive(false);

    // The offers: one shows at a time; the chest offer is last.
    // Each offer shows what it gives: a picture and a number, the same in every language; the chest says
    // OPEN.
    auto offer = [&](const std::string& name, const std::string& icon, const std::string& amount,
                     std::function<void()> onClick) {
        Button* b = MakeButton(card, name, ButtonKey("green", {640, 170}), kCentre, {0, -120}, {640, 170},
                               std::move(onClick));
        bool coin = icon == "ui/coin";
        // The icons' white glyphs are tinted like the words; the coin and the chest keep their colours.
        MakeImage(&b->transform(), name + "Icon", icon, {0, 0.5f}, {110, 0},
                  coin ? Vec2{100, 100} : Vec2{110, 110},
                  icon.rfind("icon/", 0) == 0 ? Palette::kInk : Color::White());
        if (amount.empty())
            OnLightFace(
                MakeWord(&b->transform(), name + "Text", Word::Open, kCentre, {50, 0}, {400, 120}, 58));
        else
            OnLightFace(MakeText(&b->transform(), name + "Text", amount, kCentre, {50, 0}, {400, 120}, 64));
        MakeImage(&b->transform(), "AdBadge", "ui/ad_badge", {1, 1}, {-26, -20}, kBigBadge);
        ui->giftButtons.push_back(b->gameObject());
        return b;
    };
    for (const BoosterRow* row : BoostersOffered(Offer::LevelBonus)) {
        const BoosterId id = row->id;
        Button* b = offer(row->control, row->glyph, row->amount ? row->amount : "",
                          [gc, id] { RequestBooster(*gc, id); });
        if (row->whenGiftBarFull) b->gameObject()->AddComponent<TakeGiftButtonScript>();
        gc->boosterControls[static_cast<std::size_t>(id)] = b;
    }

    Button* next = WideButton(card, "nextGameButton", "green", Word::Continue, kBottom, {0, 150}, {560, 160},
                              [ui] { ui->NextLevel(); });
    next->gameObject()->SetActive(false);
    ui->nextGameButton = next;
    // The decline comes 2 seconds after the panel, so that the offer is seen first. It sits in a holder of
    // its own: the holder is what waits, the button itself is what a taken offer hides.
    GameObject* noThanksHolder = MakeFill(card, "noThanksHolder");
    panel->AddComponent<ContinueButtonScript>()->continueButton = noThanksHolder;
    Button* noThanks =
        PaddedButton(&noThanksHolder->transform(), "noThanksButton", ButtonKey("glass", {480, 110}), kBottom,
                     {0, 150}, {480, 110}, {480, 144}, [ui] { ui->NextLevel(); });
    MakeWord(&noThanks->transform(), "noThanksText", Word::NoThanks, kCentre, {0, 0}, {440, 90}, 44);
    ui->noThanksButton = noThanks->gameObject();
    panel->SetActive(false);
    ui->stageCompletePanel = panel;
}

void BuildKeyboard(SceneContext& ctx) {
    UIManager* ui = ctx.ui;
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
    // The topmost panel first: the shop opens over the settings' menu, the settings over the pause menu.
    keys->backWays = {{ui->shopPanel, button("CloseShopPanelButton")},
                      {ui->settingsMenu, button("CloseSettingsMenuButton")},
                      {ui->mainMenuPanel, button("CloseMainMenuButton")}};
    keys->pause = button("ShowMainMenuButton");
    keys->undo = button("GetLastMoveButton");
}

} // namespace vx::scene
