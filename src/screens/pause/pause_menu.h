#pragma once
// The pause menu over a level: resume, home, the shop, the settings. The settings page shares its card.
// It covers the level; the back key resumes.

#include "context/panels.h"
#include "engine/ui.h"

namespace vx {

class SettingsController;

class PauseMenu : public ComponentOf<PauseMenu, Panel> {
public:
    // Builds it hidden, with the settings page on its card.
    static PauseMenu* Build(Transform* canvas, SettingsController& settings);

    std::string_view screenName() const override { return "pause menu"; }

    // The level pauses under it: its rockets take no press and its clock stands.
    void Open();
    // The level goes on.
    void Close();

    Ref<GameObject> buttons; // its own page of the card (the settings page is the other)
};

} // namespace vx
