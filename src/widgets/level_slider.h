#pragma once
// A level from 0 to 100 on a track: dragged along it, pressed where it should be, or stepped by the arrow
// keys and a pad's d-pad while the keyboard's focus is on it. It draws the level as a fill and a knob, and
// tells its owner of every change as it goes, and once more when the player is done (let go, or a key).
//
// Its object is the area that takes the presses, a finger's height, with a Button so that the focus can
// reach it and a press counts as one; the track, its fill and the knob are its children.

#include <functional>

#include "engine/ui.h"

namespace vx {

class LevelSlider : public ComponentOf<LevelSlider> {
public:
    Ref<Image> fill;         // filled from the left to the level; its rectangle is the track's
    Ref<RectTransform> knob; // stands at the level
    int step = 10;           // a key's
    std::function<void(int level, bool done)> changed;

    int level() const { return _level; }
    bool dragging() const { return _dragging; }
    // Shows a level without telling anyone (the stored one, at start).
    void Show(int level);
    // A key's press: that many steps up (negative: down), done at once.
    void Step(int steps);

    void Update() override;
    void OnDisable() override { _dragging = false; }

private:
    void Set(int level, bool done);
    int LevelAt(float screenX) const;

    int _level = 100;
    bool _dragging = false;
};

} // namespace vx
