#pragma once
// Pointer and key input of one frame, set by the host (or the scripted driver) before the frame runs.
// Screen positions are pixels with the origin at the top left.

#include "engine/math.h"

namespace vx {

struct Input {
    bool pointerDown = false; // the primary pointer went down in this frame
    bool pointerUp = false;   // ... and came up in this frame
    bool pointerHeld = false;
    Vec2 downPosition{};
    Vec2 position{};
    bool backPressed = false;

    void Press(Vec2 screen) {
        pointerDown = true;
        pointerHeld = true;
        downPosition = screen;
        position = screen;
    }
    void Release(Vec2 screen) {
        pointerUp = true;
        pointerHeld = false;
        position = screen;
    }
    // A tap: down and up at one point within the frame.
    void Tap(Vec2 screen) {
        Press(screen);
        Release(screen);
    }
    void EndFrame() {
        pointerDown = false;
        pointerUp = false;
        backPressed = false;
    }
};

} // namespace vx
