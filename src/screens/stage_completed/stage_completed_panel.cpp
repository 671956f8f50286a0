#include "screens/stage_completed/stage_completed_panel.h"

#include <functional>
#include <utility>
#include <vector>

#include "ads/ad_manager.h"
#include "context/game_context.h"
#include "engine/particles.h"
#include "game/animation_controller.h"
#include "game/game_controller.h"
#include "game/hud.h"
#include "languages/localizer.h"
#include "screens/ui_kit.h"
#include "sound/haptic_feedback.h"
#include "sound/sound_manager.h"
#include "widgets/chest_call.h"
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
    GameObject* root = MakePanel(canvas, "stageCompletePanel", {900, 1060}, &card);
    auto* panel = AddPanel<StageCompletedPanel>(root);
    panel->card = card->gameObject();
    // Its parts stand in a column from the top (Reflow), the card as tall as what shows.

    // The title lands on a ribbon, the first thing of the panel.
    GameObject* ribbon = MakeNode(card, "CompletedRibbon", kTop, {0, 0}, {860, 150});
    ribbon->AddComponent<Image>()->sprite.key = "ui/ribbon";
    ribbon->GetComponent<Image>()->raycastTarget = false;
    OnLightFace(
        MakeWord(&ribbon->transform(), "CompletedTitle", Word::Completed, kCentre, {0, 4}, {640, 96}, 72));
    panel->ribbon = ribbon;

    // Reward: a picture and the gold just earned.
    GameObject* reward = MakeNode(card, "RewardRow", kTop, {0, 0}, {600, 150});
    panel->goldImage =
        MakeImage(&reward->transform(), "goldImage", "ui/coin", kCentre, {-120, 0}, {140, 140})->gameObject();
    panel->timeImage = MakeImage(&reward->transform(), "timeImage", "icon/extra_time", kCentre, {-120, 0},
                                 {150, 150}, Palette::kAmber)
                           ->gameObject();
    panel->rocketImage = MakeImage(&reward->transform(), "tubeImage", "icon/extra_tube", kCentre, {-120, 0},
                                   {150, 150}, Palette::kAmber)
                             ->gameObject();
    panel->timeImage->SetActive(false);
    panel->rocketImage->SetActive(false);
    panel->rewardGoldText = MakeText(&reward->transform(), "rewardGoldText", "", kCentre, {90, 0}, {300, 100},
                                     72, Palette::kAmber);

    // Gift bar with the chest at its end, which calls once the bar is full. The bar's art is 10:1.
    GameObject* gift = MakeNode(card, "GiftRow", kTop, {0, 0}, {840, 160});
    GameObject* bar = MakeNode(&gift->transform(), "fillImageScript", kCentre, {-60, 0}, {600, 60});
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
    Image* glow = MakeImage(&gift->transform(), "GiftChestGlow", "ui/glow", kCentre, {320, 0}, {250, 250},
                            Palette::kAmber);
    glow->gameObject()->SetActive(false);
    panel->giftImageClosed =
        MakeImage(&gift->transform(), "giftImageClosed", "ui/chest_closed", kCentre, {320, 0}, {150, 150})
            ->gameObject();
    auto* call = panel->giftImageClosed->AddComponent<ChestCall>();
    call->bar = fill;
    call->glow = glow;
    panel->giftImageOpened =
        MakeImage(&gift->transform(), "giftImageOpened", "ui/chest_open", kCentre, {320, 0}, {150, 150})
            ->gameObject();
    panel->giftImageOpened->SetActive(false);

    // The offers: one shows at a time. Each shows what it gives: a picture and a number, the same in every
    // language; the chest says OPEN.
    auto offer = [&](const std::string& name, const std::string& icon, const std::string& amount,
                     std::function<void()> onClick) {
        Button* b = MakeButton(card, name, ButtonKey("green", {640, 170}), kTop, {0, 0}, {640, 170},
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

    // The way on says so: NEXT, and an arrow.
    Button* next = WideButton(card, "nextGameButton", "green", Word::Next, kTop, {0, 0}, {560, 160},
                              [panel] { panel->NextLevel(); });
    if (Transform* word = next->transform().Find("nextGameButtonText"))
        if (RectTransform* r = word->gameObject()->rect()) {
            r->SetAnchoredPosition({-36, 0});
            r->sizeDelta = {400, 140};
        }
    MakeImage(&next->transform(), "nextGameButtonArrow", "icon/arrow_right", {1, 0.5f}, {-90, 0}, {84, 84},
              Palette::kInk);
    next->gameObject()->SetActive(false);
    panel->nextGameButton = next;
    // The decline comes 2 seconds after the panel, so that the offer is seen first. It sits in a holder of
    // its own: the holder is what waits, the button itself is what a taken offer hides.
    GameObject* noThanksHolder = MakeFill(card, "noThanksHolder");
    root->AddComponent<ContinueButtonScript>()->continueButton = noThanksHolder;
    Button* noThanks =
        PaddedButton(&noThanksHolder->transform(), "noThanksButton", ButtonKey("glass", {480, 110}), kTop,
                     {0, 0}, {480, 110}, {480, 144}, [panel] { panel->NextLevel(); });
    MakeWord(&noThanks->transform(), "noThanksText", Word::NoThanks, kCentre, {0, 0}, {440, 90}, 44);
    panel->noThanksButton = noThanks->gameObject();

    // Sparkles as the title lands and coins out of an opened chest, over the card's parts.
    GameObject* burst = MakeFill(card, "PanelBurst");
    auto* particles = burst->AddComponent<ParticleSystem>();
    particles->sprites = {{"ui/coin", nullptr},
                          {"fx/spark/0/100", nullptr},
                          {"fx/spark/1/100", nullptr},
                          {"fx/spark/2/100", nullptr}};
    particles->sizeLadder = 1.15f;
    panel->burst = particles;
    if (auto* ease = root->GetComponent<PanelEaseIn>()) {
        ease->landing = ribbon;
        ease->landed = [panel] { panel->TitleLanded(); };
    }
    panel->Reflow();
    root->SetActive(false);

    level.wonPanelDue.Add(panel, [panel] { panel->Open(); });
    // A level started before the panel came (home inside its delay): its pictures are no longer wanted.
    level.starting.Add(panel, [panel] { panel->scene().DrawAhead(panel->gameObject(), false); });
    level.rewardShown.Add(panel, [panel](int gold) { panel->ShowReward(gold); });
    level.bonusTaken.Add(panel, [panel](BoosterId id) { panel->BonusTaken(id); });
    return panel;
}

// Top down: the ribbon, the reward, the gift bar, the offer if one shows, and the way on, which is always
// kept room for (the decline comes 2 seconds in, the next-level button after a bonus); the card as tall.
void StageCompletedPanel::Reflow() {
    GameObject* c = card.get();
    if (!c || !c->rect()) return;
    constexpr float kPad = 44, kGap = 26;
    bool offered = false;
    for (const Ref<GameObject>& b : giftButtons)
        if (GameObject* g = b.get(); g && g->activeSelf()) offered = true;
    // The card as tall as what shows; an element keeps where it is anchored as its parent's size changes.
    const float tall = kPad + 150 + kGap + 150 + kGap + 160 + kGap + (offered ? 170 + kGap : 0) + 160 + kPad;
    RectTransform* r = c->rect();
    if (r->sizeDelta.y != tall) {
        std::vector<std::pair<RectTransform*, Vec2>> anchored;
        std::function<void(Transform*)> read = [&](Transform* t) {
            for (Transform* child : t->children())
                if (RectTransform* cr = child->gameObject()->rect()) {
                    anchored.emplace_back(cr, cr->anchoredPosition());
                    read(child);
                }
        };
        read(&c->transform());
        r->sizeDelta.y = tall;
        for (auto& [element, at] : anchored)
            element->SetAnchoredPosition(at);
        if (auto* img = c->GetComponent<Image>())
            img->sprite.key = "panel/" + std::to_string(static_cast<int>(r->sizeDelta.x)) + "x" +
                              std::to_string(static_cast<int>(tall));
    }
    float y = kPad;
    auto place = [&](GameObject* part, float height) {
        if (!part || !part->rect()) return;
        part->rect()->SetAnchoredPosition({0, -(y + height / 2)});
        y += height + kGap;
    };
    place(ribbon.get(), 150);
    if (Transform* row = c->transform().Find("RewardRow")) place(row->gameObject(), 150);
    if (Transform* row = c->transform().Find("GiftRow")) place(row->gameObject(), 160);
    if (offered) {
        for (const Ref<GameObject>& b : giftButtons)
            if (GameObject* g = b.get(); g && g->rect()) g->rect()->SetAnchoredPosition({0, -(y + 85)});
        y += 170 + kGap;
    }
    const float wayOn = y;
    if (Button* n = nextGameButton.get()) n->gameObject()->rect()->SetAnchoredPosition({0, -(wayOn + 80)});
    if (GameObject* n = noThanksButton.get()) n->rect()->SetAnchoredPosition({0, -(wayOn + 80)});
}

void StageCompletedPanel::TitleLanded() {
    GameContext& run = ContextOf(*this);
    haptics::LevelWon(run, haptics::kWinBeats - 1);
    ParticleSystem* p = burst.get();
    GameObject* r = ribbon.get();
    if (!p || !r || run.switches.reducedMotion) return;
    // Sparkles thrown out along the ribbon, from about its middle; the card's centre is the burst's origin.
    const Vec2 at = r->rect()->anchoredPosition() + Vec2{0, card->rect()->sizeDelta.y / 2};
    for (int i = 0; i < 26; ++i) {
        Particle s;
        s.sprite = static_cast<uint8_t>(1 + i % 3);
        s.position = {at.x + p->Range(-360, 360), at.y + p->Range(-40, 40)};
        const float angle = p->Range(0.3f, 2.84f);
        const float speed = p->Range(260, 620);
        s.velocity = {std::cos(angle) * speed * (s.position.x < at.x ? -1.0f : 1.0f) * 0.6f,
                      std::sin(angle) * speed};
        s.gravity = {0, -900};
        s.drag = 2.2f;
        s.life = p->Range(0.5f, 0.85f);
        s.startSize = p->Range(34, 52);
        s.endSize = 10;
        s.fadeOut = 0.5f;
        p->Emit(s);
    }
}

void StageCompletedPanel::ChestOpened() {
    GameObject* open = giftImageOpened.get();
    if (!open) return;
    GameContext& run = ContextOf(*this);
    if (run.switches.reducedMotion) return;
    // The lid pops: the open chest comes up larger and settles.
    Ref<GameObject> ref(open);
    open->transform().SetDrawStretch({0.6f, 0.6f});
    scene()
        .tweens()
        .Custom(open, 0.35f,
                [ref](float e) {
                    const float k = 0.6f + 0.4f * e;
                    if (GameObject* o = ref.get()) o->transform().SetDrawStretch({k, k});
                })
        .SetEase(Ease::OutBack);
    // A burst of coins out of it, up and over, falling away.
    ParticleSystem* p = burst.get();
    if (!p) return;
    const Rect c = card->rect()->worldRect(), o = open->rect()->worldRect();
    const float toCanvas = card->rect()->sizeDelta.y / std::max(c.h, 1e-3f);
    const Vec2 at = (o.Center() - c.Center()) * toCanvas;
    for (int i = 0; i < 28; ++i) {
        Particle coin;
        coin.sprite = i % 5 == 0 ? static_cast<uint8_t>(1 + i % 3) : 0;
        coin.position = at;
        const float angle = p->Range(0.9f, 2.4f);
        const float speed = p->Range(700, 1300);
        coin.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
        coin.gravity = {0, -2600};
        coin.drag = 0.8f;
        coin.life = p->Range(0.7f, 1.05f);
        coin.startSize = p->Range(40, 58);
        coin.endSize = coin.startSize * 0.8f;
        coin.fadeOut = 0.35f;
        coin.flutter = p->Range(0.8f, 1.6f); // a coin turning over
        p->Emit(coin);
    }
}

void StageCompletedPanel::Open() {
    GameContext& run = ContextOf(*this);
    scene().DrawAhead(gameObject(), false);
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
    Reflow();
    gameObject()->SetActive(true);
    if (FillImageScript* f = fillImageScript.get())
        f->FillImage(static_cast<float>(run.progress.giftValue()));
}

void StageCompletedPanel::Close() {
    scene().DrawAhead(gameObject(), false);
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
    // The level is won and the panel comes in 2 seconds: its pictures are made meanwhile, not in the frame
    // it shows in; its words written first (a hidden label has none yet).
    Reflow();
    std::function<void(Transform*)> words = [&](Transform* t) {
        if (auto* w = t->gameObject()->GetComponent<TextLocalizer>()) w->ChangeLanguage();
        for (Transform* c : t->children())
            words(c);
    };
    words(&transform());
    scene().DrawAhead(gameObject(), true);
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
        Reflow();
        return;
    case BoosterId::GiftChest:
        Show(giftImageClosed, false);
        Show(giftImageOpened, true);
        ChestOpened();
        [[fallthrough]];
    default:
        // Gold: the way on comes once the coins have flown, also if the panel closes meanwhile (the routine
        // runs on the animations, which never hide).
        if (AnimationController* a = ContextOf(*this).animations.get())
            a->StartRoutine(RevealNextButton(nextGameButton));
        Show(noThanksButton, false);
        Reflow();
        return;
    }
}

Routine StageCompletedPanel::RevealNextButton(Ref<Button> next) {
    co_await Wait(1.2);
    if (Button* b = next.get()) b->gameObject()->SetActive(true);
}

} // namespace vx
