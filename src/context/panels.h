#pragma once
// Panels and the stack of those that show. A panel (the first screen, the pause menu, the settings, the
// shop, a page, the lost and stage-completed panels, the cross-promotion strip) is a component on its root
// object, in a folder of its own under screens/, put there by AddPanel. It joins its run's stack of shown
// panels when its object comes into view and leaves it when it goes out of view, so that the stack always
// holds what is up, in the order it came up. Each answers for itself: its name, whether it covers the level,
// whether it stops the level's clock, and what the back key does on it. The keys, the level and the monkey
// ask the stack.

#include <string_view>
#include <vector>

#include "engine/scene.h"
#include "engine/ui.h"

namespace vx {

class Panel : public Component {
public:
    // The screen's name as a player (and the monkey) would say it: "shop", "pause menu"; empty for a part of
    // another screen (the cross-promotion strip, on the first screen).
    virtual std::string_view screenName() const = 0;
    // Whether the level is out of sight under it: a won level's panel waits for it to go, and the back key
    // does not pause the level under it.
    virtual bool coversLevel() const { return true; }
    // Whether the level's clock stands while it shows: every screen's does; a part of one leaves it to its
    // screen.
    virtual bool stopsClock() const { return !screenName().empty(); }
    // The back key reached this panel, the topmost that shows: true once it did something with it. By
    // default it presses the panel's back button, when it has one and it can be pressed now.
    virtual bool Back();

    // The button the back key presses on this panel (its close or resume button); none: the key passes by.
    Ref<Button> backButton;

    // Joining and leaving the shown ones; a panel that needs these steps too has its own component for them.
    void OnEnable() final;
    void OnDisable() final;
};

class PanelStack {
public:
    // Every panel of the run, shown or not, as AddPanel enters it.
    void Register(Panel& panel);
    void Shown(Panel& panel);
    void Hidden(const Panel& panel);

    // The topmost panel that shows and has a screen name, or none.
    Panel* Top() const;
    // Its name, or an empty one: the level in plain view.
    std::string_view ScreenName() const;
    // Some panel that shows covers the level.
    bool CoversLevel() const;
    // Some panel that shows stops the level's clock.
    bool StopsClock() const;
    // The back key, to the panels that show from the top down: true once one of them took it.
    bool Back();
    // The run's panel of that kind, shown or not.
    template <class P> P* Find() const {
        for (const Ref<Panel>& p : _all)
            if (auto* found = dynamic_cast<P*>(p.get())) return found;
        return nullptr;
    }

private:
    std::vector<Ref<Panel>> _all;
    std::vector<Ref<Panel>> _shown; // bottom first
};

// Puts a panel of kind P on its root object and enters it in its run's stack, built shown or hidden.
void EnterPanel(Panel& panel);
template <class P> P* AddPanel(GameObject* root) {
    P* panel = root->AddComponent<P>();
    EnterPanel(*panel);
    return panel;
}

} // namespace vx
