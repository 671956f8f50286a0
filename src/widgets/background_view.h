#pragma once
// The picture behind the board (the shop chooses it): fills the camera's view whatever the screen's shape
// and wherever the board's framing puts the camera.

#include "engine/camera.h"
#include "engine/sprite_renderer.h"

namespace vx {

class BackgroundView : public ComponentOf<BackgroundView> {
public:
    void LateUpdate() override;
    // The sprite key for a background on a screen of that shape.
    static std::string KeyFor(int id, int screenWidth, int screenHeight);

private:
    int _width = 0, _height = 0;
    Rect _view{}; // the camera's view it was fitted to: the board's framing moves the camera
};

} // namespace vx
