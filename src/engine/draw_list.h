#pragma once
// What a frame shows, flattened for the host: world sprites through the camera, then the canvas, back to
// front. All positions are screen pixels (origin top left).

#include <vector>

#include "engine/ui.h"

namespace vx {

struct DrawItem {
    enum class Kind { Sprite, Text };
    Kind kind = Kind::Sprite;
    const Sprite* sprite = nullptr;
    const Text* text = nullptr;
    Vec2 center{};      // screen pixels
    Vec2 size{};        // screen pixels before rotation
    float rotation = 0; // degrees, counter-clockwise
    Color color{};      // alpha includes canvas groups
    bool filled = false;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    float fillAmount = 1;
    float fontPixels = 0; // text size in screen pixels
    // How much larger the item is drawn than it stands (a picture-only stretch of it or a parent): its raster
    // is made at the size it stands at, and scaled, so that a growing panel is not drawn afresh each frame.
    float pictureScale = 1;
};

struct DrawList {
    Color clearColor{};
    std::vector<DrawItem> items;
    // Not drawn: what will be (Scene::DrawAhead), for a host to make its pictures ahead.
    std::vector<DrawItem> ahead;
};

void BuildDrawList(Scene& scene, DrawList& out);

} // namespace vx
