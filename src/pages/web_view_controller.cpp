/*
 * Fetches a page of text, breaks it into lines, makes a scene object per line and scrolls them
 * inside a panel. OpenPage leads to ShowPage, which creates an empty view and starts the load;
 * ShowWhenLoaded waits for the answer and passes it to LayOut or Failed. LayOut wraps the blocks
 * with WrapPageText, stacks the lines in a column and attaches a PageScroller, whose Apply decides
 * which lines are visible. _webView and _load hold the state of the current opening, and
 * DestroyWebView must clear both before the next one begins.
 */
#include "pages/web_view_controller.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_map>

#include "ads/ad_manager.h"
#include "context/game_context.h"
#include "platform/log.h"
#include "platform/services.h"

namespace vx {
namespace {

// The code point at `i`, advancing `i`; the text is valid UTF-8 (the page viewer sanitises it).
uint32_t NextCodePoint(const std::string& s, std::size_t& i) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The lead byte gives the sequence length and the mask for its payload bits. For C3 A9 the
    // length is 2, and 0x03 shifted by 6 and joined with 0x29 gives 0xE9.
    int length = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    uint32_t cp = length == 1 ? b : length == 2 ? (b & 0x1F) : length == 3 ? (b & 0x0F) : (b & 0x07);
    // Clamped so that a sequence cut off by the end of the string reads no byte past it; `i` still
    // advances by at least one, which the callers' loops rely on.
    std::size_t end = std::min(s.size(), i + static_cast<std::size_t>(length));
    for (std::size_t k = i + 1; k < end; ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(s[k]) & 0x3F);
    i = end;
    return cp;
}

float Size(const PageStyle& st, platform::PageBlock::Kind kind) {
    switch (kind) {
    case platform::PageBlock::Kind::Heading1:
        return st.heading1Size;
    case platform::PageBlock::Kind::Heading2:
        return st.heading2Size;
    case platform::PageBlock::Kind::Heading3:
        return st.heading3Size;
    default:
        return st.bodySize;
    }
}

Color ColorOf(const PageStyle& st, platform::PageBlock::Kind kind) {
    switch (kind) {
    case platform::PageBlock::Kind::Heading1:
        return st.heading1Color;
    case platform::PageBlock::Kind::Heading2:
        return st.heading2Color;
    case platform::PageBlock::Kind::Heading3:
        return st.heading3Color;
    default:
        return st.bodyColor;
    }
}

const char* NameOf(platform::PageBlock::Kind kind) {
    switch (kind) {
    case platform::PageBlock::Kind::Heading1:
        return "PageHeading1";
    case platform::PageBlock::Kind::Heading2:
        return "PageHeading2";
    case platform::PageBlock::Kind::Heading3:
        return "PageHeading3";
    case platform::PageBlock::Kind::ListItem:
        return "PageListItem";
    default:
        return "PageParagraph";
    }
}

Text* AddLine(Transform* parent, const std::string& name, const std::string& text, float x, float y,
              float width, float height, float fontSize, Color color) {
    GameObject* o = parent->gameObject()->scene().CreateObject(name, parent);
    // `y` is counted downwards from the parent's top edge and stored negated; PageScroller::Apply
    // negates it back to find where a line lies.
    o->AddComponent<RectTransform>()->Place({0, 1}, {x, -y}, {width, height}, {0, 1});
    auto* t = o->AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    t->align = TextAlign::Left;
    return t;
}

} // namespace

std::vector<std::string> WrapPageText(const std::string& utf8, float fontSize, float width,
                                      TextMeasure& measure) {
    // Each character's advance is measured once and summed as the text is walked: a word as long as a whole
    // page (which a server can send) costs what a page of short words does, not the square of its length.
    std::unordered_map<uint32_t, float> advances;
    auto advanceOf = [&](const std::string& s, std::size_t from, std::size_t to, uint32_t cp) {
        auto [it, fresh] = advances.try_emplace(cp, 0.0f);
        // The cache is keyed by code point alone, which holds because one call uses a single font
        // size and measure.
        if (fresh) it->second = measure.Width(std::string_view(s).substr(from, to - from), fontSize);
        return it->second;
    };
    const float spaceAdvance = measure.Width(" ", fontSize);
    const auto fits = [&](float advance) { return advance <= width; };
    std::vector<std::string> lines;
    std::size_t start = 0;
    // `<=` lets the last paragraph run even when it is empty; `start` then becomes size + 1 and
    // the loop ends. Empty text gives no lines.
    while (start <= utf8.size()) {
        std::size_t stop = utf8.find('\n', start);
        if (stop == std::string::npos) stop = utf8.size();
        std::string line;
        float lineAdvance = 0;
        for (std::size_t i = start; i < stop;) {
            std::size_t space = utf8.find(' ', i);
            // A space beyond this paragraph belongs to a later one, so the word ends at the
            // newline instead.
            if (space == std::string::npos || space > stop) space = stop;
            const std::string word = utf8.substr(i, space - i);
            i = space + 1;
            // Consecutive spaces yield empty words; skipping them collapses a run of spaces to
            // one.
            if (word.empty()) continue;
            // The word in pieces that each fit a line; a piece takes at least one character.
            std::size_t pieceStart = 0;
            float pieceAdvance = 0;
            std::vector<std::size_t> cuts; // where a piece ends
            for (std::size_t k = 0; k < word.size();) {
                std::size_t next = k;
                const uint32_t cp = NextCodePoint(word, next);
                const float advance = advanceOf(word, k, next, cp);
                // With a width of 100 and characters 30 wide, a word of seven is cut at 3 and 6,
                // leaving one character. The `k > pieceStart` test keeps a character wider than
                // the whole line from being cut before itself, which would add an empty piece.
                if (k > pieceStart && !fits(pieceAdvance + advance)) {
                    cuts.push_back(k);
                    pieceStart = k;
                    pieceAdvance = 0;
                }
                pieceAdvance += advance;
                k = next;
            }
            // pieceAdvance covers the whole word only when there are no cuts, so the test below
            // checks that first.
            const float joined = (line.empty() ? 0 : lineAdvance + spaceAdvance) + pieceAdvance;
            if (cuts.empty() && fits(joined)) {
                if (!line.empty()) line += ' ';
                line += word;
                lineAdvance = joined;
                continue;
            }
            if (!line.empty()) lines.push_back(std::move(line));
            std::size_t from = 0;
            for (std::size_t to : cuts) {
                lines.push_back(word.substr(from, to - from));
                from = to;
            }
            // The piece after the last cut stays open as the current line, so following words can
            // still join it.
            line = word.substr(from);
            lineAdvance = pieceAdvance;
        }
        // Blank lines in the source add nothing to the result; LayOut makes the gaps between
        // blocks from its spacing values.
        if (!line.empty()) lines.push_back(std::move(line));
        start = stop + 1;
    }
    return lines;
}

// ---- PageScroller ----

float PageScroller::maxOffset() const {
    // A page of 3000 in a viewport of 1600 can scroll by 1400; one that fits, or has lost its
    // viewport, cannot scroll.
    RectTransform* v = viewport.get();
    return v ? std::max(0.0f, contentHeight - v->size().y) : 0.0f;
}

void PageScroller::Start() {
    Apply();
}

void PageScroller::ScrollBy(float canvasPixels) {
    const float before = _offset;
    _offset = std::clamp(_offset + canvasPixels, 0.0f, maxOffset());
    // Pushing against either end leaves the offset as it was and skips the walk over the lines.
    if (_offset != before) Apply();
}

void PageScroller::Update() {
    RectTransform* v = viewport.get();
    Canvas* canvas = scene().canvas();
    if (!v || !canvas) return;
    Input& in = scene().input();
    const Rect area = v->worldRect();
    // UI positions are world units; a canvas pixel is this many of them.
    const float unit = std::max(1e-6f, std::fabs(v->transform().lossyScale().y));
    if (in.wheel != 0 && area.Contains(canvas->ScreenToUi(in.position))) ScrollBy(-in.wheel * notch);
    if (in.pointerDown) {
        Vec2 at = canvas->ScreenToUi(in.downPosition);
        // Only a press that begins inside the viewport starts a drag, though the drag may then
        // leave it.
        _dragging = area.Contains(at);
        _lastY = at.y;
    }
    // The release frame counts too, so the last bit of movement is not lost; the flag is cleared
    // only after it has been applied.
    if (_dragging && (in.pointerHeld || in.pointerUp)) {
        // The page follows the finger: a drag upwards shows what lies further down.
        const float y = canvas->ScreenToUi(in.position).y;
        ScrollBy((y - _lastY) / unit);
        _lastY = y;
    }
    if (!in.pointerHeld) _dragging = false;
}

void PageScroller::Apply() {
    RectTransform* v = viewport.get();
    RectTransform* c = content.get();
    if (!v || !c) return;
    // Clamped again here because contentHeight or the viewport's size may have changed since the
    // last scroll.
    _offset = std::clamp(_offset, 0.0f, maxOffset());
    c->SetAnchoredPosition({0, _offset});
    const float viewHeight = v->size().y, limit = maxOffset();
    for (Transform* line : c->transform().children()) {
        RectTransform* r = line->gameObject()->rect();
        if (!r) continue;
        // Distance below the viewport's top: a line placed 100 down the column lies at 40 once the
        // page has scrolled by 60.
        const float top = -r->anchoredPosition().y - _offset, bottom = top + r->size().y;
        // A line partly outside is hidden whole; the half pixel absorbs rounding at the edges.
        const bool inside = top >= -0.5f && bottom <= viewHeight + 0.5f;
        if (line->gameObject()->activeSelf() != inside) line->gameObject()->SetActive(inside);
        if (!inside) continue;
        // Faded only towards an edge that more of the page lies beyond.
        float edge = fadeDistance;
        if (_offset > 0.5f) edge = std::min(edge, top);
        if (_offset < limit - 0.5f) edge = std::min(edge, viewHeight - bottom);
        const float alpha =
            fadeDistance > 0 ? std::clamp(0.2f + 0.8f * edge / fadeDistance, 0.2f, 1.0f) : 1.0f;
        if (auto* t = line->gameObject()->GetComponent<Text>()) t->color.a = alpha;
    }
    if (Image* bar = scrollBar.get()) {
        const bool needed = contentHeight > viewHeight + 1;
        bar->gameObject()->SetActive(needed);
        if (needed) {
            RectTransform* br = bar->gameObject()->rect();
            // The bar takes the share of the viewport that the viewport takes of the page: 1600
            // over 3200 gives 800, leaving 800 of travel. The minimum keeps it visible on very
            // long pages.
            const float height = std::max(80.0f, viewHeight * viewHeight / contentHeight);
            const float travel = viewHeight - height;
            br->sizeDelta = {br->sizeDelta.x, height};
            br->SetAnchoredPosition({br->anchoredPosition().x, -travel * (_offset / std::max(1.0f, limit))});
        }
    }
}

// ---- WebViewController ----

void WebViewController::OpenPage(const std::string& url, const std::string& title) {
    if (Text* t = ContentTitle.get()) t->text = title;
    // Stored before the view is shown, because ShowPage takes the address from here on either
    // path; when the page is hidden, activating it reaches ShowPage through OnEnable.
    _url = url;
    if (gameObject()->activeInHierarchy()) {
        // Already open: the new page replaces the old one in a fresh view.
        DestroyWebView();
        ShowPage();
        return;
    }
    gameObject()->SetActive(true);
}

void WebViewController::OnEnable() {
    ShowPage();
}

void WebViewController::OnDisable() {
    DestroyWebView();
}

void WebViewController::Update() {
    Input& in = scene().input();
    if (!in.backPressed) return;
    in.backPressed = false; // the page takes it; nothing under it leaves as well
    BackButtonclick();
}

void WebViewController::BackButtonclick() {
    // The handler runs while the page is still active; deactivation comes last, since OnDisable
    // then destroys the view.
    if (OnPageClosed) OnPageClosed();
    if (AdManager* ads = ContextOf(*this).ads.get()) ads->ShowBanner();
    gameObject()->SetActive(false);
}

void WebViewController::ShowPage() {
    if (Button* back = BackButton.get()) {
        // ShowPage runs on each opening, so without this a single press would call BackButtonclick
        // once per opening so far.
        back->RemoveAllListeners();
        Ref<WebViewController> self(this);
        back->AddListener([self] {
            if (WebViewController* c = self.get()) c->BackButtonclick();
        });
    }
    RectTransform* panel = ContentPanel.get();
    if (!panel) {
        Failed("the page has no content panel");
        return;
    }
    // The web view fills the content panel and follows its rectangle.
    GameObject* view = scene().CreateObject("WebView", &panel->transform());
    view->AddComponent<RectTransform>()->Stretch();
    _webView = view;

    platform::WebView* service = ContextOf(*this).services.webView;
    if (!service) {
        Failed("no web view on this device");
        return;
    }
    Async<platform::PageLoad> loaded;
    // The handle is kept so that closing the page can cancel the load. It is stored before the
    // routine starts, as the routine resets it.
    _load = service->Load(_url, [loaded](platform::PageLoad r) mutable { loaded.Complete(std::move(r)); });
    StartRoutine(ShowWhenLoaded(loaded));
    // Signals that loading has begun, not that the text is on screen.
    if (OnPageOpened) OnPageOpened();
    // Shown at once: no fade and no slide-in edge, so the 0.4 seconds of the transition change nothing.
}

Routine WebViewController::ShowWhenLoaded(Async<platform::PageLoad> loaded) {
    const platform::PageLoad load = co_await loaded;
    // Cleared first, so that DestroyWebView does not try to cancel a load that has already
    // finished.
    _load = 0;
    if (!load.ok) {
        Failed(load.error);
        co_return;
    }
    LayOut(load.page);
}

void WebViewController::Failed(const std::string& message) {
    Log::Warning("Debug log döndü... + " + message);
    // Removes the view but leaves the page open, with its title and back button, so the player can
    // still leave.
    DestroyWebView();
}

void WebViewController::DestroyWebView() {
    // Zero means no load is pending. Resetting both members makes a repeated call harmless, as
    // when Failed is followed by OnDisable.
    if (_load != 0) {
        if (platform::WebView* service = ContextOf(*this).services.webView) service->Cancel(_load);
        _load = 0;
    }
    if (GameObject* view = _webView.get()) scene().Destroy(view);
    _webView = nullptr;
}

void WebViewController::LayOut(const platform::PageText& page) {
    GameObject* view = _webView.get();
    RectTransform* panel = ContentPanel.get();
    if (!view || !panel) return;
    const PageStyle& st = pageStyle;
    const float width = panel->size().x;
    EvenTextMeasure even;
    TextMeasure& measure = scene().textMeasure() ? *scene().textMeasure() : even;

    GameObject* column = scene().CreateObject("PageContent", &view->transform());
    auto* columnRect = column->AddComponent<RectTransform>();
    columnRect->Place({0.5f, 1}, {0, 0}, {width, 0}, {0.5f, 1});

    float y = st.padding;
    std::size_t lines = 0;
    bool cut = page.truncated;
    for (std::size_t b = 0; b < page.blocks.size() && !cut; ++b) {
        const platform::PageBlock& block = page.blocks[b];
        const float size = Size(st, block.kind);
        const bool heading = block.kind != platform::PageBlock::Kind::Paragraph &&
                             block.kind != platform::PageBlock::Kind::ListItem;
        // Added on top of the previous block's spacing; the first block needs none below the
        // padding.
        if (heading && b > 0) y += st.headingSpacing * size;
        float x = st.padding;
        if (block.kind == platform::PageBlock::Kind::ListItem) {
            // Depths 0 and 1 both start at the padding: with the default style the mark stands at
            // 44 and its text at 98; depth 2 gives 98 and 152.
            const float bulletX =
                st.padding + st.listIndent * static_cast<float>(std::max(0, block.depth - 1));
            std::string mark = block.number > 0 ? std::to_string(block.number) + "." : "\xE2\x80\xA2";
            AddLine(&column->transform(), "PageListMark", mark, bulletX, y, st.listIndent,
                    size * st.lineSpacing, size, st.bulletColor);
            x = bulletX + st.listIndent;
        }
        // Deep nesting could use up the width, so at least one font size is kept and wrapping
        // still has a positive width.
        const float lineWidth = std::max(size, width - x - st.padding);
        const float pitch = size * st.lineSpacing;
        for (const std::string& line : WrapPageText(block.text, size, lineWidth, measure)) {
            // Each line is a scene object that Apply visits on every scroll, hence the cap.
            // Setting `cut` ends the block loop as well.
            if (lines >= kMaxLines) {
                cut = true;
                break;
            }
            AddLine(&column->transform(), NameOf(block.kind), line, x, y, lineWidth, pitch, size,
                    ColorOf(st, block.kind));
            y += pitch;
            ++lines;
        }
        y += st.blockSpacing * size;
    }
    if (cut) Log::Info("web view: " + _url + " is longer than the viewer shows; the rest is left out");
    y += st.padding;
    columnRect->sizeDelta = {width, y};

    // A child of the view rather than of the column, so it stays put while the text moves and
    // Apply does not take it for a line.
    GameObject* barObject = scene().CreateObject("PageScrollBar", &view->transform());
    barObject->AddComponent<RectTransform>()->Place({1, 1}, {-14, 0}, {6, 100}, {0.5f, 1});
    auto* bar = barObject->AddComponent<Image>();
    bar->sprite.key = "ui/shade";
    bar->color = Color::Hex(0xf3c151, 0.45f);
    bar->raycastTarget = false;

    auto* scroller = view->AddComponent<PageScroller>();
    scroller->viewport = panel;
    scroller->content = columnRect;
    scroller->scrollBar = bar;
    scroller->contentHeight = y;
    // Called once the fields are set, so lines beyond the viewport are hidden and the bar gets its
    // real height without waiting for Start.
    scroller->Apply();
}

} // namespace vx
