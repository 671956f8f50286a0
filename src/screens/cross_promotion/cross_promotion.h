#pragma once
// The cross-promotion strip on the first screen: the publisher's other games, a round button each, and the
// caption over them. Its controllers (remote/) fill it from the remote document; the remote switch
// CanShowOtherGames shows or hides it. It is part of the first screen: no screen of its own, and it covers
// nothing.

#include "context/panels.h"
#include "engine/ui.h"

namespace vx {

class CrossPromotion : public ComponentOf<CrossPromotion, Panel> {
public:
    // Builds the strip in the first screen's safe area (shown, so that its controllers start and subscribe
    // before the remote values come) and its button's template under `templates`.
    static CrossPromotion* Build(Transform* firstScreenArea, Transform* templates);

    std::string_view screenName() const override { return ""; }
    bool coversLevel() const override { return false; }

    void Start() override;
    // The remote switch came: on shows the strip with its captions, off hides it.
    void Switch(bool on);
    void ShowInGame();
    void Hide();

    Ref<GameObject> strip, stripMain, mainCaption, inGameCaption;
};

} // namespace vx
