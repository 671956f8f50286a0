#include "scene/cross_marketing.h"

#include "remote/cross_marketing_button_controller.h"
#include "remote/cross_marketing_controller.h"
#include "remote/cross_marketing_ui_controller.h"

namespace vx::scene {
namespace {

constexpr Vec2 kCentre{0.5f, 0.5f};
constexpr float kSide = 150;   // a button's side: a touch target of 48 dp on the smallest phones
constexpr float kSpacing = 34; // between buttons: room for a name a little wider than its picture
constexpr float kNameHeight = 36;

// One promoted game: its picture in a round glass rim, which takes the press, and its name under it.
GameObject* BuildButtonTemplate(SceneContext& ctx) {
    Button* button =
        MakeButton(ctx.templates, "CrossMarketingButton", ButtonKey("circle_glass", {kSide, kSide}), kCentre,
                   {0, 0}, {kSide, kSide}, nullptr);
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

void BuildCrossMarketing(SceneContext& ctx) {
    GameObject* strip = ctx.ui->otherGames.get();
    if (!strip || !strip->rect()) return;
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
    ui->GameTemplate = BuildButtonTemplate(ctx);
    ui->ContentTransform = content->rect();
    ui->DefaultChildHeight = kSide;
    ui->DefaultSpacing = kSpacing;
}

} // namespace vx::scene
