/*
 * Offers the frame's press, release and back key to the overlay stack, in that order, and clears
 * each flag the stack takes. Positions are first converted from screen pixels to the overlay
 * canvas.
 */
#include "engine/input.h"

#include "platform/overlay.h"

namespace vx {

void RouteInputToOverlays(Input& input, platform::OverlayStack& overlays, int screenWidth, int screenHeight,
                          double realtime) {
    const platform::OverlayCanvas canvas =
        platform::OverlayCanvas::ForScreen(screenWidth, screenHeight, realtime);
    float x = 0, y = 0;
    if (input.pointerDown) {
        canvas.ToCanvas(input.downPosition.x, input.downPosition.y, x, y);
        if (overlays.PointerDown(x, y, canvas.view)) input.pointerDown = false;
    }
    if (input.pointerUp) {
        canvas.ToCanvas(input.position.x, input.position.y, x, y);
        if (overlays.PointerUp(x, y, canvas.view)) input.pointerUp = false;
    }
    if (input.backPressed && overlays.Back()) input.backPressed = false;
    // Asked last, so that a modal opened or closed by this frame's press already counts.
    if (overlays.ModalUp()) {
        input.wheel = 0;
        input.typedCount = 0;
    }
}

} // namespace vx
