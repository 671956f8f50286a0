/*
 * Decides which boosters the bar shows and where they and their lights stand. A pass first settles
 * the buttons' visibility, gathering the shown slots in a bit mask, and lays the row out again
 * when that mask changes. Lights come last because they copy positions the layout may just have
 * moved.
 */
#include "game/booster_bar.h"

#include <algorithm>

#include "context/game_context.h"

namespace vx {

float BoosterBar::PlaceOf(std::size_t i, std::size_t n, float width, float maxSpacing) {
    // Four across 1000 with a limit of 250 start at (0 - 1.5) * 250 = -375; five close up to 200
    // apart and start at -400.
    const float spacing = std::min(maxSpacing, width / static_cast<float>(std::max<std::size_t>(n, 1)));
    return (static_cast<float>(i) - static_cast<float>(n - 1) / 2) * spacing;
}

void BoosterBar::LateUpdate() {
    const bool relaxed = ContextOf(*this).switches.relaxed;
    uint64_t shown = 0;
    std::size_t count = 0;
    for (std::size_t i = 0; i < slots.size() && i < 64; ++i) {
        RectTransform* button = slots[i].button.get();
        if (!button) continue;
        const bool show = !(relaxed && BoosterOf(slots[i].id).timed);
        if (button->gameObject()->activeSelf() != show) button->gameObject()->SetActive(show);
        if (show) {
            shown |= uint64_t{1} << i;
            ++count;
        }
    }
    // A new width or maxSpacing alone moves nothing; `at` counts shown buttons only, so a hidden
    // one leaves no gap.
    if (shown != _shown) {
        _shown = shown;
        std::size_t at = 0;
        for (std::size_t i = 0; i < slots.size() && i < 64; ++i)
            if (RectTransform* button = slots[i].button.get(); button && (shown >> i & 1))
                button->SetAnchoredPosition({PlaceOf(at++, count, width, maxSpacing), 0});
    }
    // A light goes with its button, and never shows without it.
    for (const Light& l : lights) {
        RectTransform* light = l.light.get();
        RectTransform* button = l.button.get();
        if (!light || !button) continue;
        if (!button->gameObject()->activeSelf()) {
            if (light->gameObject()->activeSelf()) light->gameObject()->SetActive(false);
            continue;
        }
        const Vec2 at = button->anchoredPosition();
        if (light->anchoredPosition().x != at.x)
            light->SetAnchoredPosition({at.x, light->anchoredPosition().y});
    }
}

} // namespace vx
