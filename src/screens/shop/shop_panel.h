#pragma once
// The shop's panel: planet skins and backgrounds on two shelves, the balance, the close button. What the
// shop sells and what buying does is the shop controller's (shop/), which sits on the same object. It covers
// the level; the back key closes it.

#include "context/panels.h"
#include "engine/sprite_renderer.h"
#include "engine/ui.h"

namespace vx {

class ShopPanel : public ComponentOf<ShopPanel, Panel> {
public:
    // Builds it shown (the shop hides itself once it has refreshed); a choice of background is drawn on
    // `background`.
    static ShopPanel* Build(Transform* canvas, SpriteRenderer* background);

    std::string_view screenName() const override { return "shop"; }

    // Over a menu (the pause menu or the first screen) or during play: the banner hides and the level
    // pauses.
    void Open(bool fromMenu);
    // Opened during play, the level goes on; over a menu, the menu stays as it was.
    void Close();

private:
    bool _openedFromMenu = false;
};

} // namespace vx
