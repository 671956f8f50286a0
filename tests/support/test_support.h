#pragma once
// Helpers shared by the tests: a scene stepped at a fixed 60 frames per second.

#include "engine/scene.h"

namespace vx::testing {

constexpr float kFrame = 1.0f / 60.0f;

// Steps the scene n frames at 60 frames per second.
inline void StepFrames(Scene& scene, int n) {
    for (int i = 0; i < n; ++i)
        scene.Step(kFrame, kFrame);
}
inline void StepSeconds(Scene& scene, double seconds) {
    StepFrames(scene, static_cast<int>(seconds * 60 + 0.5));
}

} // namespace vx::testing
