#pragma once
// The in-app page viewer for the privacy policy and the terms of use: a panel with a title bar and a back
// button, and the page's text laid out inside it. Each opening attaches a fresh web view to the content panel
// and loads the page through the platform's web view; hiding the panel destroys the view, so a page is never
// cached between openings.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/text_measure.h"
#include "engine/ui.h"
#include "platform/web_view.h"

namespace vx {

using OnPageChanged = std::function<void()>;

// How a page's text is set, filled in with the scene. Sizes are canvas pixels.
struct PageStyle {
    float heading1Size = 60, heading2Size = 48, heading3Size = 42, bodySize = 36;
    Color heading1Color = Color::Hex(0xf3c151);
    Color heading2Color = Color::White();
    Color heading3Color = Color::Hex(0xc9cdf5);
    Color bodyColor = Color::Hex(0xe6e8fb);
    Color bulletColor = Color::Hex(0xf3c151);
    float lineSpacing = 1.42f;   // line pitch, in font sizes
    float blockSpacing = 0.6f;   // space after a block, in font sizes
    float headingSpacing = 0.5f; // extra space before a heading, in its font sizes
    float padding = 44;          // between the panel's edges and the text
    float listIndent = 54;       // per list level
};

// Scrolls a page's column of lines inside its viewport (wheel and drag), and shows only the lines that lie
// wholly inside it, faded near the edges.
class PageScroller : public ComponentOf<PageScroller> {
public:
    Ref<RectTransform> viewport;
    Ref<RectTransform> content; // anchored at the viewport's top; moves up as the page scrolls
    Ref<Image> scrollBar;
    float contentHeight = 0;
    float notch = 120;       // canvas pixels per wheel notch
    float fadeDistance = 70; // lines closer than this to an edge are faded

    void Start() override;
    void Update() override;
    // Positive: towards the page's end. Clamped to the page.
    void ScrollBy(float canvasPixels);
    float offset() const { return _offset; }
    float maxOffset() const;
    // Shows, hides and fades the lines for the current offset.
    void Apply();

private:
    float _offset = 0;
    bool _dragging = false;
    float _lastY = 0;
};

class WebViewController : public ComponentOf<WebViewController> {
public:
    Ref<RectTransform> ContentPanel;
    Ref<Text> ContentTitle;
    Ref<Button> BackButton;
    OnPageChanged OnPageClosed;
    OnPageChanged OnPageOpened;
    PageStyle pageStyle;

    // Sets the title, remembers the address and shows the page component, which loads and shows the page.
    void OpenPage(const std::string& url, const std::string& title);
    // Leaves the page: bound to the back button and to the system back key.
    void BackButtonclick();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // The web view attached to ContentPanel, if any.
    GameObject* webView() const { return _webView.get(); }
    const std::string& url() const { return _url; }

    static constexpr std::size_t kMaxLines = 1500;

private:
    void ShowPage();
    void DestroyWebView();
    void Failed(const std::string& message);
    Routine ShowWhenLoaded(Async<platform::PageLoad> loaded);
    void LayOut(const platform::PageText& page);

    std::string _url;
    Ref<GameObject> _webView;
    uint64_t _load = 0;
};

// Breaks text into lines no wider than `width` as `measure` sets them (at spaces, or inside a word longer
// than a line); '\n' breaks.
std::vector<std::string> WrapPageText(const std::string& utf8, float fontSize, float width,
                                      TextMeasure& measure);

} // namespace vx
