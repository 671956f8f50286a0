#include "screens/cross_promotion/cross_promotion.h"

#include "context/game_context.h"
#include "remote/cloud_manager.h"
#include "remote/cross_marketing_button_controller.h"
#include "remote/cross_marketing_controller.h"
#include "remote/cross_marketing_ui_controller.h"
#include "screens/ui_kit.h"

namespace vx {

using namespace kit;

namespace {

constexpr float kSide = 150;   // a button's side: a touch target of 48 dp on the smallest phones
constexpr float kSpacing = 34; // between buttons: room for a name a little wider than its picture
constexpr float kNameHeight = 36;

// One promoted game: its picture in a round glass rim, which takes the press, and its name under it.
GameObject* BuildButtonTemplate(Transform* templates) {
    Button* button = MakeButton(templates, "CrossMarketingButton", ButtonKey("circle_glass", {kSide, kSide}),
                                kCentre, {0, 0}, {kSide, kSide}, nullptr);
    auto* controller = button->gameObject()->AddComponent<CrossMarketingButtonController>();
    constexpr float kRim = 8;
    controller->image = MakeImage(&button->transform(), "CrossMarketingPicture", "", kCentre, {0, 0},
                                  {kSide - 2 * kRim, kSide - 2 * kRim});
    Text* name = MakeText(&button->transform(), "CrossMarketingName", "", {0.5f, 0},
                          {0, -kNameHeight / 2 - 2}, {kSide + kSpacing - 8, kNameHeight}, 28);
    name->raycastTarget = false;
    return button->gameObject();
}

} // namespace

CrossPromotion* CrossPromotion::Build(Transform* t, Transform* templates) {
    // Round buttons of 132 with their names under them, between the bottom of the safe area and the caption
    // under the shop and settings.
    GameObject* other = MakeNode(t, "otherGames", kBottom, {0, 186}, {1000, 176});
    other->SetActive(false);
    GameObject* otherMain = MakeNode(t, "otherGamesMain", kBottom, {0, 186}, {1000, 176});
    otherMain->SetActive(false);
    Text* caption = MakeWord(t, "otherGamesMainText", Word::TryOurGames, kBottom, {0, 298}, {900, 44}, 38);
    caption->gameObject()->SetActive(false);
    Text* inGame = MakeWord(t, "otherGamesInGameText", Word::TryOurGames, kBottom, {0, 298}, {900, 44}, 38);
    inGame->gameObject()->SetActive(false);

    GameObject* strip = other;
    // Components start only on visible objects, and the controllers must subscribe before the remote values
    // come: the strip is live from the start. With no button it draws nothing; the remote switch hides it.
    strip->SetActive(true);
    strip->AddComponent<CanvasGroup>();
    const Vec2 size = strip->rect()->sizeDelta;
    // The row hangs from a point at the strip's centre: the content, anchored at its left edge, is then
    // centred for any number of buttons.
    GameObject* row = MakeNode(&strip->transform(), "OtherGamesRow", kCentre, {0, 0}, {0, size.y});
    GameObject* content = MakeNode(&row->transform(), "OtherGamesContent", {0, 0.5f}, {0, 0}, size);
    // The space after the last button is split between the two ends.
    content->AddComponent<HorizontalLayoutGroup>()->paddingLeft = kSpacing / 2;

    strip->AddComponent<CrossMarketingController>();
    auto* ui = strip->AddComponent<CrossMarketingUIController>();
    ui->GameTemplate = BuildButtonTemplate(templates);
    ui->ContentTransform = content->rect();
    ui->DefaultChildHeight = kSide;
    ui->DefaultSpacing = kSpacing;
    auto* panel = AddPanel<CrossPromotion>(strip);
    panel->strip = strip;
    panel->stripMain = otherMain;
    panel->mainCaption = caption->gameObject();
    panel->inGameCaption = inGame->gameObject();
    return panel;
}

void CrossPromotion::Start() {
    if (CloudManager* cloud = ContextOf(*this).cloud.get())
        cloud->otherGamesSwitch.Add(this, [this](bool on) { Switch(on); });
}

void CrossPromotion::Switch(bool on) {
    if (!on) {
        Hide();
        return;
    }
    ShowInGame();
    if (GameObject* c = mainCaption.get()) c->SetActive(true);
}

void CrossPromotion::ShowInGame() {
    if (GameObject* s = strip.get()) s->SetActive(true);
    if (GameObject* c = inGameCaption.get()) c->SetActive(true);
}

void CrossPromotion::Hide() {
    if (GameObject* s = strip.get()) s->SetActive(false);
    if (GameObject* m = stripMain.get()) m->SetActive(false);
}

} // namespace vx
