#include "scene/pages.h"

#include <algorithm>

#include "pages/web_view_controller.h"
#include "widgets/screen_safe_area_scaler.h"

namespace vx::scene {

void BuildPagePanel(SceneContext& ctx) {
    // Full screen above the menus: a deep shade that takes every press, and a glass card inside the safe
    // area.
    GameObject* panel = MakeFill(ctx.canvas, "PagePanel");
    auto* shade = panel->AddComponent<Image>();
    shade->sprite.key = "ui/shade";
    shade->color = Color::Hex(0x0b0e24, 0.94f);
    shade->raycastTarget = true;
    GameObject* safe = MakeFill(&panel->transform(), "PageSafeArea");
    safe->AddComponent<ScreenSafeAreaScaler>();

    constexpr float kMargin = 28, kTitleBar = 196;
    GameObject* card = MakeFill(&safe->transform(), "PageCard");
    card->rect()->sizeDelta = {-2 * kMargin, -2 * kMargin};
    // The card's size once the safe area applies, so that the glass is drawn in its own proportions.
    const ScreenInfo& screen = ctx.scene->screen();
    const Vec2 canvasSize = ctx.canvas->gameObject()->rect()->size();
    const Vec2 cardSize{
        canvasSize.x * screen.safeArea.w / static_cast<float>(std::max(screen.width, 1)) - 2 * kMargin,
        canvasSize.y * screen.safeArea.h / static_cast<float>(std::max(screen.height, 1)) - 2 * kMargin};
    auto* glass = card->AddComponent<Image>();
    glass->sprite.key = "panel/" + std::to_string(static_cast<int>(cardSize.x)) + "x" +
                        std::to_string(static_cast<int>(cardSize.y));
    Transform* c = &card->transform();

    // Title bar: the back button, the page's title, and a faint rule under them.
    Button* back = MakeButton(c, "PageBackButton", ButtonKey("circle_glass", {150, 150}), {0, 1}, {105, -100},
                              {150, 150}, nullptr);
    MakeImage(&back->transform(), "PageBackButtonIcon", "icon/back", {0.5f, 0.5f}, {0, 0}, {92, 92});
    Text* title = MakeText(c, "ContentTitle", "", {0.5f, 1}, {0, -100}, {cardSize.x - 400, 100}, 60);
    MakeImage(c, "PageTitleRule", "ui/shade", {0.5f, 1}, {0, -kTitleBar}, {cardSize.x - 88, 3},
              Color::Hex(0x8d93d6, 0.45f));

    // The page's text goes here, below the title bar.
    GameObject* content = MakeFill(c, "ContentPanel");
    RectTransform* contentRect = content->rect();
    contentRect->sizeDelta = {-24, -(kTitleBar + 10 + 24)};
    contentRect->SetAnchoredPosition({0, (24 - (kTitleBar + 10)) / 2});

    auto* viewer = panel->AddComponent<WebViewController>();
    viewer->ContentPanel = contentRect;
    viewer->ContentTitle = title;
    viewer->BackButton = back;
    panel->SetActive(false);
    ctx.ui->webView = viewer;
}

} // namespace vx::scene
