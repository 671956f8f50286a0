#include "screens/page/page_panel.h"

#include <algorithm>

#include "ads/ad_manager.h"
#include "context/game_context.h"
#include "pages/web_view_controller.h"
#include "screens/ui_kit.h"
#include "widgets/screen_safe_area_scaler.h"

namespace vx {

using namespace kit;

PagePanel* PagePanel::Build(Transform* canvas, std::string webHost) {
    // Full screen above the menus: a deep shade that takes every press, and a glass card inside the safe
    // area.
    GameObject* panel = MakeFill(canvas, "PagePanel");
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
    const ScreenInfo& screen = canvas->gameObject()->scene().screen();
    const Vec2 canvasSize = canvas->gameObject()->rect()->size();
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
    auto* page = AddPanel<PagePanel>(panel);
    page->viewer = viewer;
    page->webHost = std::move(webHost);
    panel->SetActive(false);
    return page;
}

void PagePanel::Open(Page which) {
    if (AdManager* a = ContextOf(*this).ads.get()) a->HideBanner();
    WebViewController* w = viewer.get();
    if (!w) return;
    if (which == Page::Privacy)
        w->OpenPage(webHost + "/vexilor/Privacy.html", "PrivacyPolicy");
    else
        w->OpenPage(webHost + "/vexilor/TOS.html", "TermsOfUse");
}

} // namespace vx
