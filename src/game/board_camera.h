#pragma once
// Frames the board on any screen: the camera's size and position are chosen so that every rocket, with the
// room a lifted planet needs above it, fits the space between the top bar and the boosters, as large as
// that space allows, across the whole width of a tablet or a desktop window too. The board keeps clear of
// the screen's sides by 24 dp and of the boosters (their advertisement badges included) by 16 dp.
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
    std::vector<Ref<RectTransform>> topBar;         // the board stays below every one of these
    Ref<RectTransform> bottomBar;                   // and above this
    std::vector<Ref<RectTransform>> bottomBarParts; // and above these, which stand up out of it (badges)
    float margin = 28;                              // canvas units under the top bar, and the least elsewhere
    // Where the board's rockets would come out narrower than a touch target (48 dp) it takes the margins at
    // the top and the sides down to this; the gap over the boosters stays.
    float tightMargin = 4;
    static constexpr float kTouchTargetDp = 48, kSideDp = 24, kBoosterGapDp = 16;
    // A rocket at scale 1: its body's width, and its reach from the bottom of its body to the top of a lifted
    // planet, without the lift's own 0.7 (which does not scale).
    static constexpr float kBodyWidth = 0.72f, kRocketReach = 1.45f + 0.85f + 0.28f, kLiftRoom = 0.7f;
    // The least world height framed, so that a board of one row is drawn at the size of two.
    float minimumHeight = 6.0f;

    void LateUpdate() override;
    // Frames the board now.
    void Fit();

    // The space between the top bar and the boosters across the safe area (pixels, top left origin).
    Rect Space() const;
    // The screen rectangle the board is fitted into: `inset` canvas units under the top bar and, at the
    // least, inside the safe area's sides and over the boosters; unless `tight`, no nearer the sides than
    // 24 dp; never nearer the boosters than 16 dp.
    Rect BoardArea(float inset, bool tight = false) const;
    // The world rectangle of the rockets on the board, with a lifted planet's headroom; empty with none.
    static Rect BoardBounds(const std::vector<Ref<Rocket>>& rockets);

private:
    // The space inside `top` canvas units under the top bar and `sides` at the sides, 16 dp over the
    // boosters (or `top`, if more); and the sides' 24 dp in canvas units.
    Rect Area(float top, float sides) const;
    float SideUnits() const;

    std::vector<ObjectId> _framed;
    int _width = 0, _height = 0;
    Rect _space{}; // the space between the bars when the board was framed
};

} // namespace vx
