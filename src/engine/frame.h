#pragma once
// A running game as a host sees it: the host puts a frame's input in, calls Frame once per displayed frame,
// and draws what View returns. Nothing in a frame waits or loops, so a desktop loop, a browser's
// animation-frame callback or a phone's vsync callback can each drive one frame at a time.

#include <cstdint>
#include <vector>

#include "engine/draw_list.h"
#include "engine/input.h"
#include "platform/overlay.h"

namespace vx {

// What one frame shows: the scene's draw list and, above it, what the overlays of local services drew, in
// their canvas (screen pixels = canvas pixels x overlayScale).
struct FrameView {
    DrawList list;
    std::vector<platform::OverlayFrame> overlays; // bottom first
    float overlayScale = 1;
    int width = 0, height = 0; // the screen the positions refer to
    // Equal for two frames that draw the same picture, so a host may skip drawing one again.
    uint64_t signature = 0;
};

// The scene's frame with the overlays above it, described for its screen.
void DescribeFrame(Scene& scene, const platform::OverlayStack* overlays, FrameView& out);

class FrameSource {
public:
    virtual ~FrameSource() = default;
    // Where the host puts a frame's presses, moves, wheel notches and back key before calling Frame.
    virtual Input& input() = 0;
    // The picture's size changed (a window resized): pixels, density and safe area.
    virtual void Resize(const ScreenInfo& screen) = 0;
    // One whole frame, `realSeconds` after the previous one: the input to the overlays first, the scene
    // stepped under the engine's frame-time rules, then the services' own work.
    virtual void Frame(double realSeconds) = 0;
    // What the last frame shows, described when asked.
    virtual const FrameView& View() = 0;
    // The frames a second the game asks for: the display's refresh rate unless it sets its own.
    virtual int frameRate() const = 0;
};

} // namespace vx
