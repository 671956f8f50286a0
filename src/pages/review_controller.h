#pragma once
// Asks the store's review service for its rating prompt, at most once per run of the game.

#include "engine/scene.h"

namespace vx {

class ReviewController : public ComponentOf<ReviewController> {
public:
    // True once a prompt was requested in this run; never stored, so the next run may ask again.
    bool isShowedOnThisSection = false;

    void Awake() override;
    void Review();

private:
    // Request a flow, then launch it; each step awaited on the frame loop.
    Routine RequestRoutine();
};

} // namespace vx
