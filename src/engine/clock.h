#pragma once
// The frame clock. The loop hands in each frame's duration; game code never reads the wall clock.

#include <cstdint>

namespace vx {

struct FrameClock {
    // A stall longer than this (a window dragged, a machine asleep) moves the game on by this much only.
    static constexpr float kMaxDeltaTime = 0.1f;
    static float DeltaFor(double realSeconds) {
        return realSeconds < 0               ? 0.0f
               : realSeconds > kMaxDeltaTime ? kMaxDeltaTime
                                             : static_cast<float>(realSeconds);
    }

    float deltaTime = 0;         // duration of the last frame, seconds
    double time = 0;             // frame time since start, seconds
    double realtime = 0;         // real seconds since start (simulated in headless runs)
    uint64_t frameCount = 0;     // frames completed
    int targetFrameRate = -1;    // -1: the platform default
    int displayRefreshRate = 60; // the display's current mode, set by the host
    bool inFrame = false;        // a frame step is running (its number is frameCount)

    // The number of the first frame step that comes after now: the next one from inside a step, the coming
    // one from between steps (a service's notification after the frame, say).
    uint64_t NextFrame() const { return inFrame ? frameCount + 1 : frameCount; }
};

} // namespace vx
