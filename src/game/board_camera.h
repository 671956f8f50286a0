#pragma once
// Frames the board on any screen: the camera's size and position are chosen so that every rocket, with the
// room a lifted planet needs above it, fits the space between the top bar and the boosters, as large as
// that space allows, across the whole width of a tablet or a desktop window too.
//
// It frames a board when rockets appear (a new level, a restart, the extra rocket), the screen changes or a
// part of the top bar shows or hides (the dead-end notice), not when rockets launch, so that the board holds
// still while it empties.

#include <vector>

#include "engine/camera.h"
#include "engine/ui.h"

namespace vx {

class Rocket;

class BoardCamera : public ComponentOf<BoardCamera> {
public:
    std::vector<Ref<RectTransform>> topBar; // the board stays below every one of these
    Ref<RectTransform> bottomBar;           // and above this
    float margin = 28;                      // canvas units around the board
    // Where the board's rockets would come out narrower than a touch target (48 dp) it takes the margins
    // down to this.
    float tightMargin = 4;
    static constexpr float kTouchTargetDp = 48;
    // The least world height framed, so that a board of one row is drawn at the size of two.
    float minimumHeight = 6.0f;

    void LateUpdate() override;
    // Frames the board now.
    void Fit();

    // The screen rectangle (pixels, top left origin) the board is fitted into, `inset` canvas units inside
    // the bars and the safe area.
    Rect BoardArea(float inset) const;
    // The world rectangle of the rockets on the board, with a lifted planet's headroom; empty with none.
    static Rect BoardBounds(const std::vector<Ref<Rocket>>& rockets);

private:
    std::vector<ObjectId> _framed;
    int _width = 0, _height = 0;
    std::vector<bool> _barShown; // which parts of the top bar showed when the board was framed
};

} // namespace vx
