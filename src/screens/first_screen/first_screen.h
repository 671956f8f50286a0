#pragma once
// The first screen: the title over a moving sky, the level PLAY starts, the shop and the settings, and the
// place of the cross-promotion strip. It covers the level, and the back key does nothing on it.

#include "context/panels.h"
#include "engine/ui.h"

namespace vx {

class GameController;
class SettingsController;

class FirstScreen : public ComponentOf<FirstScreen, Panel> {
public:
    // Builds it over everything built so far, shown, as a run starts; a level's start closes it.
    static FirstScreen* Build(Transform* canvas, GameController& level, SettingsController& settings);

    std::string_view screenName() const override { return "first screen"; }

    // Its music instead of the level's, the banner hidden, the clock stopped; the pause menu, if it was up,
    // goes.
    void Open();
    // The level's music; the clock runs again on a level in play. A level's start closes it, shown or not.
    void Close();

    // Its safe area, where the cross-promotion strip stands.
    Ref<Transform> area;
};

// A page closed over the first screen or the game: the banner shows again, unless it returns to the first
// screen, a full-screen page too, under which the banner stays hidden (also after a page over the settings
// showed it).
void BannerAfterClosing(const Component& closing);

} // namespace vx
