#pragma once
// The page panel: the privacy policy and the terms of use, shown inside the game by the page viewer
// (pages/web_view_controller.h) on the same object, over every other screen. It covers the level; the viewer
// takes the back key itself, before any panel hears of it, and closes the page.

#include <string>

#include "context/panels.h"
#include "engine/ui.h"

namespace vx {

class WebViewController;

class PagePanel : public ComponentOf<PagePanel, Panel> {
public:
    enum class Page { Privacy, TermsOfUse };

    // Builds it hidden; the pages are asked from `webHost`.
    static PagePanel* Build(Transform* canvas, std::string webHost);

    std::string_view screenName() const override { return "page"; }

    // The banner hides and the viewer opens the page.
    void Open(Page which);

    Ref<WebViewController> viewer;
    std::string webHost = "https://vexilor.example"; // the maker's web host (a setting)
};

} // namespace vx
