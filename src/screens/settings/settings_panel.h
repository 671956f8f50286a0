#pragma once
// The settings page, on the pause menu's card: the six switches and two volumes, the language, the links
// (rate us, the feedback mail, the privacy policy, the terms) and the progress transfer's row (Move my
// progress, I have a code: transfer/). The switches and the language are the settings controller's
// (settings/); this panel lays them out and opens and closes the page. It covers the level; the back key
// closes it.

#include "context/panels.h"
#include "engine/ui.h"

namespace vx {

class SettingsController;

class SettingsPanel : public ComponentOf<SettingsPanel, Panel> {
public:
    // Builds it hidden on the pause menu's card.
    static SettingsPanel* Build(Transform* card, SettingsController& settings);

    std::string_view screenName() const override { return "settings"; }

    // Over the menu's buttons; the banner hides.
    void Open();
    // Back to the menu's buttons, or to the first screen it was opened from.
    void Close();
    // The store page of the game, through the system.
    void RateUs();
};

} // namespace vx
