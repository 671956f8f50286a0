#include "screens/stage_completed/stage_completed_panel.h"

#include "ads/ad_manager.h"
#include "context/game_context.h"
#include "game/animation_controller.h"
#include "game/game_controller.h"
#include "screens/ui_kit.h"
#include "sound/sound_manager.h"
#include "widgets/continue_button_script.h"
#include "widgets/fill_image_script.h"
#include "widgets/take_gift_button_script.h"

namespace vx {

using namespace kit;

namespace {

void Show(const Ref<GameObject>& o, bool visible) {
    if (GameObject* g = o.get()) g->SetActive(visible);
}

} // namespace

StageCompletedPanel* StageCompletedPanel::Build(Transform* canvas, GameController& level) {
    GameController* gc = &level;
    Transform* card = nullptr;
    GameObject* root = MakePanel(canvas, "stageCompletePanel", {900, 1300}, &card);
    auto* panel = AddPanel<StageCompletedPanel>(root);
    MakeWord(card, "CompletedTitle", Word::Completed, kTop, {0, -120}, {820, 110}, 84, Palette::kAmber);

    // Reward: a picture and the gold just earned.
    panel->goldImage = MakeImage(card, "goldImage", "ui/coin", kTop, {-120, -290}, {140, 140})->gameObject();
    panel->timeImage =
        MakeImage(card, "timeImage", "icon/extra_time", kTop, {-120, -290}, {150, 150}, Palette::kAmber)
            ->gameObject();
    panel->rocketImage =
        MakeImage(card, "tubeImage", "icon/extra_tube", kTop, {-120, -290}, {150, 150}, Palette::kAmber)
            ->gameObject();
    panel->timeImage->SetActive(false);
    panel->rocketImage->SetActive(false);
    panel->rewardGoldText =
        MakeText(card, "rewardGoldText", "", kTop, {90, -290}, {300, 100}, 72, Palette::kAmber);

    // Gift bar with the chest at its end. The bar's art is 10:1.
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
    panel->fillImageScript = fillScript;
    panel->giftImageClosed =
        MakeImage(card, "giftImageClosed", "ui/chest_closed", kTop, {320, -470}, {150, 150})->gameObject();
    panel->giftImageOpened =
        MakeImage(card, "giftImageOpened", "ui/chest_open", kTop, {320, -470}, {150, 150})->gameObject();
    panel->giftImageOpened->SetActive(false);

    // The offers: one shows at a time. Each shows what it gives: a picture and a number, the same in every
    // language; the chest says OPEN.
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
        panel->giftButtons.push_back(b->gameObject());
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
                              [panel] { panel->NextLevel(); });
    next->gameObject()->SetActive(false);
    panel->nextGameButton = next;
    // The decline comes 2 seconds after the panel, so that the offer is seen first. It sits in a holder of
    // its own: the holder is what waits, the button itself is what a taken offer hides.
    GameObject* noThanksHolder = MakeFill(card, "noThanksHolder");
    root->AddComponent<ContinueButtonScript>()->continueButton = noThanksHolder;
    Button* noThanks =
        PaddedButton(&noThanksHolder->transform(), "noThanksButton", ButtonKey("glass", {480, 110}), kBottom,
                     {0, 150}, {480, 110}, {480, 144}, [panel] { panel->NextLevel(); });
    MakeWord(&noThanks->transform(), "noThanksText", Word::NoThanks, kCentre, {0, 0}, {440, 90}, 44);
    panel->noThanksButton = noThanks->gameObject();
    root->SetActive(false);

    level.wonPanelDue.Add(panel, [panel] { panel->Open(); });
    level.rewardShown.Add(panel, [panel](int gold) { panel->ShowReward(gold); });
    level.bonusTaken.Add(panel, [panel](BoosterId id) { panel->BonusTaken(id); });
    return panel;
}

void StageCompletedPanel::Open() {
    GameContext& run = ContextOf(*this);
    if (SoundManager* s = run.sounds.get()) s->PlaySound(SoundType::BackgroundMusic, true);
    if (GameController* gc = run.level.get()) gc->BlockRockets();
    if (AnimationController* a = run.animations.get()) a->PlayGoldAnimation();
    // The bonus kept for a full gift bar, or one of the others at random.
    const std::vector<const BoosterRow*> bonuses = BoostersOffered(Offer::LevelBonus);
    std::vector<std::size_t> atRandom;
    std::size_t chosen = giftButtons.size();
    const bool full = run.progress.giftValue() >= 100;
    // A relaxed level has no clock: no bonus of time is offered after it.
    const bool relaxed = run.switches.relaxed;
    for (std::size_t i = 0; i < bonuses.size(); ++i) {
        if (bonuses[i]->whenGiftBarFull) {
            if (full) chosen = i;
        } else if (!relaxed || !bonuses[i]->timed) {
            atRandom.push_back(i);
        }
    }
    if (!full && !atRandom.empty())
        chosen = atRandom[static_cast<std::size_t>(run.random.Range(0, static_cast<int>(atRandom.size())))];
    for (std::size_t i = 0; i < giftButtons.size(); ++i)
        Show(giftButtons[i], false);
    if (chosen < giftButtons.size()) Show(giftButtons[chosen], true);
    Show(goldImage, true);
    Show(timeImage, false);
    Show(rocketImage, false);
    // Each panel starts with its own way out: the decline (its holder shows it 2 seconds in) and no
    // next-level button, whatever offer the last panel's player took.
    Show(noThanksButton, true);
    if (Button* b = nextGameButton.get()) b->gameObject()->SetActive(false);
    gameObject()->SetActive(true);
    if (FillImageScript* f = fillImageScript.get())
        f->FillImage(static_cast<float>(run.progress.giftValue()));
}

void StageCompletedPanel::Close() {
    if (SoundManager* s = ContextOf(*this).sounds.get()) s->PlaySound(SoundType::BackgroundMusic, true);
    gameObject()->SetActive(false);
    Show(giftImageClosed, true);
    Show(giftImageOpened, false);
}

void StageCompletedPanel::ResetWaysOut() {
    if (Button* b = nextGameButton.get()) b->gameObject()->SetActive(false);
    Show(noThanksButton, true);
}

void StageCompletedPanel::ShowReward(int gold) {
    if (Text* t = rewardGoldText.get()) t->text = "+ " + std::to_string(gold);
}

void StageCompletedPanel::NextLevel() {
    GameContext& run = ContextOf(*this);
    GameController* gc = run.level.get();
    run.analytics.CoinBonus(gc ? gc->currentLevel : 0, false);
    if (gc) gc->UnblockRockets();
    Close();
    if (gc) gc->GameStart();
    if (AdManager* a = run.ads.get()) a->ShowInterstitial(InterstitialAdTypes::LevelEnd);
    if (Button* b = nextGameButton.get()) b->gameObject()->SetActive(false);
}

void StageCompletedPanel::BonusTaken(BoosterId id) {
    switch (id) {
    case BoosterId::NextLevelRocket:
    case BoosterId::NextLevelTime:
        // Kept for the next level: its picture, and the way on at once.
        if (Button* b = nextGameButton.get()) b->gameObject()->SetActive(true);
        Show(noThanksButton, false);
        Show(rocketImage, id == BoosterId::NextLevelRocket);
        Show(timeImage, id == BoosterId::NextLevelTime);
        Show(goldImage, false);
        return;
    case BoosterId::GiftChest:
        Show(giftImageClosed, false);
        Show(giftImageOpened, true);
        [[fallthrough]];
    default:
        // Gold: the way on comes once the coins have flown, also if the panel closes meanwhile (the routine
        // runs on the animations, which never hide).
        if (AnimationController* a = ContextOf(*this).animations.get())
            a->StartRoutine(RevealNextButton(nextGameButton));
        Show(noThanksButton, false);
        return;
    }
}

Routine StageCompletedPanel::RevealNextButton(Ref<Button> next) {
    co_await Wait(1.2);
    if (Button* b = next.get()) b->gameObject()->SetActive(true);
}

} // namespace vx
