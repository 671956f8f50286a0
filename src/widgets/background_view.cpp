#include "widgets/background_view.h"

#include <cstdlib>
#include <string>

namespace vx {

std::string BackgroundView::KeyFor(int id, int screenWidth, int screenHeight) {
    // Wider than 2:3 is a tablet's shape (4:3 and 3:2 screens); phones are 9:16 to 9:21.
    bool tablet =
        screenHeight > 0 && static_cast<float>(screenWidth) / static_cast<float>(screenHeight) > 0.66f;
    return "bg/" + std::to_string(id) + (tablet ? "/tablet" : "/phone");
}

void BackgroundView::LateUpdate() {
    const ScreenInfo& s = scene().screen();
    Camera* cam = scene().mainCamera();
    if (!cam) return;
    const Rect view = cam->WorldRect();
    if (s.width == _width && s.height == _height && view.x == _view.x && view.y == _view.y &&
        view.w == _view.w && view.h == _view.h)
        return;
    const bool reshaped = s.width != _width || s.height != _height;
    _width = s.width;
    _height = s.height;
    _view = view;
    auto* r = gameObject()->GetComponent<SpriteRenderer>();
    if (!r) return;
    // A window turned from portrait to landscape: the same background in the picture of the new shape.
    if (const std::string& key = r->sprite.key; reshaped && key.rfind("bg/", 0) == 0) {
        const std::size_t slash = key.find('/', 3);
        const int id = std::atoi(key.substr(3, slash == std::string::npos ? std::string::npos : slash - 3).c_str());
        r->sprite.key = KeyFor(id, s.width, s.height);
    }
    r->size = {view.w, view.h};
    transform().SetPosition({view.x + view.w / 2, view.y + view.h / 2, 5});
}

} // namespace vx
