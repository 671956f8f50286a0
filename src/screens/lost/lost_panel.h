#pragma once
// The lost panel: the clock ran out. The revive (a booster of the table, game/boosters.h) or a replay of
// the level. It opens when the clock reaches 0 and closes on a revive; the level stays in view under it, and
// the back key does nothing on it.

#include "context/panels.h"
#include "engine/ui.h"

namespace vx {

class GameController;

class LostPanel : public ComponentOf<LostPanel, Panel> {
public:
    static LostPanel* Build(Transform* canvas, GameController& level);

    std::string_view screenName() const override { return "lost"; }
    bool coversLevel() const override { return false; }

    // The rockets take no press while it shows.
    void Open();
    void Close();
    // The declined revive is reported, the level dealt again, and the interstitial asked for.
    void PlayAgain();
};

} // namespace vx
