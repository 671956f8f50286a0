#pragma once
// A sprite drawn in the world at the object's transform.

#include "engine/scene.h"
#include "engine/sprite.h"

namespace vx {

class SpriteRenderer : public ComponentOf<SpriteRenderer> {
public:
    Sprite sprite;
    Vec2 size{1, 1}; // world units at scale 1
    Color color = Color::White();
    int sortingOrder = 0;
};

} // namespace vx
