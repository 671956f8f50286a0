#pragma once
// Helpers shared by the tests: a scene stepped at a fixed 60 frames per second.

#include "engine/scene.h"
#include "platform/services.h"
#include "registry/game_manager.h"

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

// A scene of its own with services that a test fills in, registered as a run's scene is, so that the game's
// class-level operations (the progress, analytics, the haptics) reach them.
struct StandaloneRun {
    platform::Services services;
    Scene scene;
    StandaloneRun() {
        scene.SetServices(&services);
        scene.CreateObject("GameManager")->AddComponent<GameManager>();
    }
};

} // namespace vx::testing
