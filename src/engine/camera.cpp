/*
 * Converts between screen pixels and world units around the camera's position, with one scale for
 * both axes taken from the screen height.
 */
#include "engine/camera.h"

namespace vx {

float Camera::PixelsPerUnit() const {
    return static_cast<float>(scene().screen().height) / (2 * orthographicSize);
}

// Screen y grows downwards, so its sign flips: on a 600 by 1000 screen with size 5 (100 pixels per
// unit) and the camera at the origin, pixel (0, 0) is world (-3, 5).
Vec2 Camera::ScreenToWorld(Vec2 screen) const {
    const ScreenInfo& s = scene().screen();
    float ppu = PixelsPerUnit();
    Vec3 c = transform().position();
    return {c.x + (screen.x - s.width * 0.5f) / ppu, c.y + (s.height * 0.5f - screen.y) / ppu};
}

Vec2 Camera::WorldToScreen(Vec2 world) const {
    const ScreenInfo& s = scene().screen();
    float ppu = PixelsPerUnit();
    Vec3 c = transform().position();
    return {s.width * 0.5f + (world.x - c.x) * ppu, s.height * 0.5f - (world.y - c.y) * ppu};
}

Rect Camera::WorldRect() const {
    const ScreenInfo& s = scene().screen();
    float h = 2 * orthographicSize;
    float w = h * static_cast<float>(s.width) / static_cast<float>(s.height);
    Vec3 c = transform().position();
    return {c.x - w / 2, c.y - h / 2, w, h};
}

} // namespace vx
