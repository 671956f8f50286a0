#pragma once
// Orthographic camera: orthographicSize is half the visible height in world units.

#include "engine/scene.h"

namespace vx {

class Camera : public ComponentOf<Camera> {
public:
    float orthographicSize = 5;
    Color background = Color::Hex(0x141a3a);

    // Screen pixels, origin top left, to world units, and back.
    Vec2 ScreenToWorld(Vec2 screen) const;
    Vec2 WorldToScreen(Vec2 world) const;
    float PixelsPerUnit() const;
    // The visible world rectangle.
    Rect WorldRect() const;
};

} // namespace vx
