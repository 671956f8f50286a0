/*
 * Rebuilds a collider's world rectangle from its transform on each call; a mirrored scale flips
 * the offset, while width and height stay positive.
 */
#include "engine/physics.h"

#include <cmath>

namespace vx {

Rect BoxCollider2D::WorldBounds() const {
    Vec3 p = transform().position();
    Vec3 s = transform().lossyScale();
    float w = size.x * std::fabs(s.x), h = size.y * std::fabs(s.y);
    float cx = p.x + offset.x * s.x, cy = p.y + offset.y * s.y;
    return {cx - w / 2, cy - h / 2, w, h};
}

} // namespace vx
