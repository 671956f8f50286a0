#pragma once
// A falling star that sweeps across the menu again and again while the menu is shown.

#include "engine/scene.h"

namespace vx {

class MainMenuFallingStarAnimation : public ComponentOf<MainMenuFallingStarAnimation> {
public:
    Vec3 startPos;            // local position where each sweep starts
    Vec3 targetPos;           // local position where it ends
    float animationSpeed = 1; // seconds of one sweep
    float delayTime = 1;      // seconds from the start of one sweep to the start of the next

    void OnEnable() override;

private:
    Routine Sweep();
};

} // namespace vx
