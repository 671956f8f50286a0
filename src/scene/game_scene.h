#pragma once
// Builds the one scene of the game: camera, canvas, controllers in start-up order, templates and every
// screen.

#include "engine/scene.h"

namespace vx::scene {

// World layout of the board.
struct Board {
    // The camera before the first board; from then on the board's framing fits each board to its screen.
    static constexpr float kCameraY = -0.14f;
    static constexpr float kCameraHalfHeight = 5.24f;
    static constexpr float kRocketWidth = 0.72f;
    static constexpr float kRocketHeight = 2.9f;
    static constexpr float kSlotY[4] = {-0.95f, -0.35f, 0.25f, 0.85f};
    static constexpr float kPlanetSize = 0.56f;
};

// Builds everything, then runs the creation steps. Call once per run, on an empty scene that has its run's
// services and its GameContext: the progress is read from the store, and each controller takes its slot in
// the context as it is created.
void BuildGameScene(Scene& scene);

} // namespace vx::scene
