#pragma once
// Axis-aligned 2D box colliders and the point query that matches taps to objects.

#include "engine/scene.h"

namespace vx {

class BoxCollider2D : public ComponentOf<BoxCollider2D> {
public:
    Vec2 size{1, 1};
    Vec2 offset{};
    void Awake() override { scene().RegisterCollider(this); }
    // World rectangle after the object's position and scale (rotation ignored).
    Rect WorldBounds() const;
    bool OverlapPoint(Vec2 world) const { return WorldBounds().Contains(world); }
};

} // namespace vx
