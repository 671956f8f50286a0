#pragma once
// A light behind the menu that turns slowly, anticlockwise, a fixed step each frame.

#include "engine/scene.h"

namespace vx {

class MainMenuLightAnimation : public ComponentOf<MainMenuLightAnimation> {
public:
    static constexpr float kDegreesPerFrame = 0.2f;

    void Update() override;
};

} // namespace vx
