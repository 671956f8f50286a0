#pragma once
// Helpers shared by the tests: a scene stepped at a fixed 60 frames per second.

#include "context/game_context.h"
#include "engine/scene.h"
#include "platform/services.h"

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

// A scene of its own with services that a test fills in and a run's context over them, so that the game's
// components (the sounds, the haptics) and the context's parts (the progress, analytics) reach them.
struct StandaloneRun {
    platform::Services services;
    GameContext context{services, platform::BuildSettings()};
    Scene scene;
    StandaloneRun() {
        scene.SetServices(&services);
        scene.SetContext(&context);
    }
};

} // namespace vx::testing
