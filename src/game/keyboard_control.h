#pragma once
// The game from a keyboard or a game pad. The back key goes to the panels that show, top first (the shop
// and the settings close, the pause menu resumes), or pauses a level in play with no panel over it, after a
// page or a dialog had the chance to take it; keys 1 to 9, 0, minus and equals pick the rockets in their
// order on the screen; the arrows move a focus ring over the rockets and the buttons, and Confirm presses
// what it is on; Undo undoes. Every key becomes a press at a control's centre, as a finger's would, so a key
// can do nothing a finger could not.

#include <vector>

#include "engine/input.h"
#include "engine/ui.h"

namespace vx {

class KeyboardControl : public ComponentOf<KeyboardControl> {
public:
    Ref<Button> pause; // the back key on a level in play with nothing over it
    Ref<Button> undo;
    Ref<Image> focusRing; // drawn over the focused control while the keys move the focus

    void EarlyUpdate() override;
    void LateUpdate() override;

private:
    struct Target {
        ObjectId id;
        Rect screen; // pixels, top left origin
        Vec2 centre() const { return screen.Center(); }
    };
    std::vector<Target> Targets() const;
    void MoveFocus(Key direction, const std::vector<Target>& targets);
    void ShowRing(const Target* target);
    // Presses the pause button where a level is in play with nothing over it; true when it did.
    bool PauseALevelInPlay();

    ObjectId _focus;
};

} // namespace vx
