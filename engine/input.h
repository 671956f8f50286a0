#pragma once
// Pointer and key input of one frame, set by the host (or the scripted driver) before the frame runs.
// Screen positions are pixels with the origin at the top left.

#include "engine/math.h"

namespace vx::platform {
class OverlayStack;
}

namespace vx {

struct Input {
    bool pointerDown = false; // the primary pointer went down in this frame
    bool pointerUp = false;   // ... and came up in this frame
    bool pointerHeld = false;
    Vec2 downPosition{};
    Vec2 position{};
    bool backPressed = false;
    // The press of this frame went down on the canvas (a button, a panel): it is the UI's, not the world's.
    bool downOverUi = false;
    // Wheel notches turned in this frame, as the platform reports them: positive away from the player, which
    // scrolls a page back towards its start.
    float wheel = 0;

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
    // The pointer moved (a drag while held, a hover otherwise).
    void Move(Vec2 screen) { position = screen; }
    void Scroll(Vec2 at, float notches) {
        position = at;
        wheel += notches;
    }
    // A tap: down and up at one point within the frame.
    void Tap(Vec2 screen) {
        Press(screen);
        Release(screen);
    }
    void EndFrame() {
        pointerDown = false;
        pointerUp = false;
        downOverUi = false;
        backPressed = false;
        wheel = 0;
    }
};

// Hands the frame's presses and back key to the overlays of local services before the game sees them, and
// takes out of `input` what they took; while a modal overlay is up the game gets neither presses nor the
// wheel. The host calls it after gathering a frame's input and before stepping the scene.
void RouteInputToOverlays(Input& input, platform::OverlayStack& overlays, int screenWidth, int screenHeight,
                          double realtime);

} // namespace vx
