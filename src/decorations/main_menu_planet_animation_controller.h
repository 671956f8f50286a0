#pragma once
// A menu planet that spins, pulses or bobs, by fixed steps each frame; the layout picks its motions.

#include <cstdint>

#include "engine/scene.h"

namespace vx {

// The four motions; the component selects its own through its four switches.
enum class AnimationType : int32_t {
    RightRotate = 0,
    LeftRotate = 1,
    ScaleUpAndDown = 2,
    UpSideAndDownSide = 3
};

class MainMenuPlanetAnimationController : public ComponentOf<MainMenuPlanetAnimationController> {
public:
    float upPosY = 0, downPosY = 0;     // bounds of the bobbing in local units, fixed when the planet starts
    bool upSideControl = false;         // moving down
    bool scaleUpControl = false;        // shrinking
    float upAndDownSpeed = 0.005f;      // bobbing step per frame, world units
    float upAndDownScaleSpeed = 0.005f; // scale step per frame
    bool rotateRight = false;
    bool rotateLeft = false;
    bool scaleUpAndDown = false;
    bool upSideAndDownSide = false;

    void Start() override;
    void Update() override;
};

} // namespace vx
