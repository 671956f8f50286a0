#pragma once
// Pointer and key input of one frame, set by the host (or the scripted driver) before the frame runs.
// Screen positions are pixels with the origin at the top left.

#include <array>
#include <cstdint>

#include "engine/math.h"

namespace vx::platform {
class OverlayStack;
}

namespace vx {

// The keys the game answers, as every host names them: a keyboard's keys and a game pad's buttons both come
// in as these. Pick1 to Pick14 choose a rocket by its place on the screen (keys 1 to 9, 0, minus, equals,
// then the row under them: Q, W).
enum class Key : uint8_t {
    Left,
    Right,
    Up,
    Down,
    Confirm, // Enter, Space, a pad's A: presses what has the focus
    Undo,    // Backspace, U, a pad's X
    Pick1,
    Pick2,
    Pick3,
    Pick4,
    Pick5,
    Pick6,
    Pick7,
    Pick8,
    Pick9,
    Pick10,
    Pick11,
    Pick12,
    Pick13,
    Pick14,
};
inline constexpr int kPickKeys = 14;

struct Input {
    bool pointerDown = false; // the primary pointer went down in this frame
    bool pointerUp = false;   // ... and came up in this frame
    bool pointerHeld = false;
    Vec2 downPosition{};
    Vec2 position{};
    bool backPressed = false;
    // The player turned away in this frame: the window lost the focus or was minimised, the page was hidden.
    bool lookedAway = false;
    // The press of this frame went down on the canvas (a button, a panel): it is the UI's, not the world's.
    bool downOverUi = false;
    // Wheel notches turned in this frame, as the platform reports them: positive away from the player, which
    // scrolls a page back towards its start.
    float wheel = 0;
    // Keys pressed in this frame, in order (the back key is backPressed); more than fit are dropped.
    std::array<Key, 8> keys{};
    uint8_t keyCount = 0;
    // Characters typed in this frame, as a keyboard's text comes (printable ASCII only), in order; more
    // than fit are dropped.
    std::array<char, 32> typed{};
    uint8_t typedCount = 0;
    // A keyboard's key (not a game pad's button) came in this frame, the back key included.
    bool keyboard = false;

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
    void PressKey(Key key) {
        if (keyCount < keys.size()) keys[keyCount++] = key;
    }
    void Type(char c) {
        if (c >= 0x20 && c < 0x7f && typedCount < typed.size()) typed[typedCount++] = c;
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
        lookedAway = false;
        wheel = 0;
        keyCount = 0;
        typedCount = 0;
        keyboard = false;
    }
};

// Hands the frame's presses and back key to the overlays of local services before the game sees them, and
// takes out of `input` what they took; while a modal overlay is up the game gets neither presses nor the
// wheel. The host calls it after gathering a frame's input and before stepping the scene.
void RouteInputToOverlays(Input& input, platform::OverlayStack& overlays, int screenWidth, int screenHeight,
                          double realtime);

} // namespace vx
