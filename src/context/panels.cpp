#include "context/panels.h"

#include <algorithm>

#include "context/game_context.h"

namespace vx {

void EnterPanel(Panel& panel) {
    ContextOf(panel).panels.Register(panel);
}

bool Panel::Back() {
    Button* b = backButton.get();
    if (!b || !b->IsClickable()) return false;
    b->Click();
    return true;
}

void Panel::OnEnable() {
    ContextOf(*this).panels.Shown(*this);
}

void Panel::OnDisable() {
    if (!scene().tearingDown()) ContextOf(*this).panels.Hidden(*this);
}

void PanelStack::Register(Panel& panel) {
    std::erase_if(_all, [](const Ref<Panel>& p) { return !p; });
    _all.push_back(&panel);
}

void PanelStack::Shown(Panel& panel) {
    Hidden(panel);
    _shown.push_back(&panel);
}

void PanelStack::Hidden(const Panel& panel) {
    std::erase_if(_shown, [&](const Ref<Panel>& p) { return !p || p.get() == &panel; });
}

Panel* PanelStack::Top() const {
    for (auto it = _shown.rbegin(); it != _shown.rend(); ++it)
        if (Panel* p = it->get(); p && !p->screenName().empty()) return p;
    return nullptr;
}

std::string_view PanelStack::ScreenName() const {
    const Panel* top = Top();
    return top ? top->screenName() : std::string_view();
}

bool PanelStack::CoversLevel() const {
    return std::any_of(_shown.begin(), _shown.end(),
                       [](const Ref<Panel>& p) { return p && p->coversLevel(); });
}

bool PanelStack::StopsClock() const {
    return std::any_of(_shown.begin(), _shown.end(),
                       [](const Ref<Panel>& p) { return p && p->stopsClock(); });
}

bool PanelStack::Back() {
    // A copy: a panel that takes the key may open or close others.
    const std::vector<Ref<Panel>> shown = _shown;
    for (auto it = shown.rbegin(); it != shown.rend(); ++it)
        if (Panel* p = it->get(); p && p->Back()) return true;
    return false;
}

} // namespace vx
