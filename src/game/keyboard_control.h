#pragma once
// The game from a keyboard or a game pad. The back key goes to the panels that show, top first (the shop
// and the settings close, the pause menu resumes), or pauses a level in play with no panel over it, after a
// page or a dialog had the chance to take it; keys 1 to 9, 0, minus, equals, Q and W pick the rockets in
// their order on the screen, each rocket showing its key while the keyboard is in use; the arrows move a
// focus ring over the rockets and the buttons (Left and Right set a level slider the ring is on), and
// Confirm presses what it is on; Undo undoes. Every key becomes a press at a control's centre, as a finger's
// would, so a key can do nothing a finger could not (a slider's steps excepted, which a finger makes by
// dragging).

#include <vector>

#include "engine/input.h"
#include "engine/ui.h"

namespace vx {

class LevelSlider;

class KeyboardControl : public ComponentOf<KeyboardControl> {
public:
    Ref<Button> pause; // the back key on a level in play with nothing over it
    Ref<Button> undo;
    Ref<Image> focusRing; // drawn over the focused control while the keys move the focus
    // One label a pick key, in the keys' order: each shows at the foot of the rocket its key picks, from the
    // first key pressed until the next press of a finger or the mouse.
    std::vector<Ref<RectTransform>> rocketKeys;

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
    void TakeBackKey();
    // Presses the pause button where a level is in play with nothing over it; true when it did.
    bool PauseALevelInPlay();
    // The level slider the focus is on, whose arrows set it rather than move the focus.
    LevelSlider* FocusedSlider() const;
    void ShowRocketKeys(bool show);

    ObjectId _focus;
    bool _keysInUse = false;
};

} // namespace vx
