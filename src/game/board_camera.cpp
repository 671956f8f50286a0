#include "game/board_camera.h"

#include <algorithm>
#include <cmath>

#include "context/game_context.h"
#include "engine/physics.h"
#include "game/game_controller.h"
#include "game/hud.h"
#include "game/rocket.h"

namespace vx {
namespace {

// Above a rocket's top slot a lifted planet hangs 0.7 units up; the planet is 0.56 across at scale 1.
constexpr float kTopSlotY = 0.85f, kLift = 0.7f, kPlanetRadius = 0.28f, kBodyHalfHeight = 1.45f;

} // namespace

Rect BoardCamera::BoardBounds(const std::vector<Ref<Rocket>>& rockets) {
    bool any = false;
    float left = 0, right = 0, bottom = 0, top = 0;
    for (const auto& t : rockets) {
        Rocket* rocket = t.get();
        if (!rocket) continue;
        auto* collider = rocket->gameObject()->GetComponent<BoxCollider2D>();
        const Vec3 p = rocket->transform().position();
        const float s = rocket->transform().lossyScale().y;
        Rect body = collider ? collider->WorldBounds() : Rect{p.x, p.y, 0, 0};
        const float l = body.x, r = body.x + body.w;
        const float b = p.y - kBodyHalfHeight * s, tp = p.y + (kTopSlotY + kPlanetRadius) * s + kLift;
        if (!any) {
            left = l, right = r, bottom = b, top = tp;
            any = true;
        } else {
            left = std::min(left, l), right = std::max(right, r);
            bottom = std::min(bottom, b), top = std::max(top, tp);
        }
    }
    return any ? Rect{left, bottom, right - left, top - bottom} : Rect{};
}

Rect BoardCamera::BoardArea(float inset) const {
    const ScreenInfo& s = scene().screen();
    Canvas* canvas = scene().canvas();
    float top = s.safeArea.y, bottom = s.safeArea.y + s.safeArea.h;
    float k = canvas ? canvas->scale() : 1;
    if (canvas) {
        for (const auto& r : topBar)
            if (RectTransform* rt = r.get(); rt && rt->gameObject()->activeInHierarchy()) {
                // Where the element stands, not how it beats just now (the clock grows in its last seconds).
                const Rect sr = canvas->ScreenRect(*rt);
                const float beat = std::fabs(rt->transform().localScale().y);
                const float height = beat > 0.01f ? sr.h / beat : sr.h;
                top = std::max(top, sr.y + sr.h / 2 + height / 2);
            }
        if (RectTransform* rt = bottomBar.get()) bottom = std::min(bottom, canvas->ScreenRect(*rt).y);
    }
    const float m = inset * k;
    Rect area{s.safeArea.x + m, top + m, s.safeArea.w - 2 * m, bottom - top - 2 * m};
    area.w = std::max(area.w, 1.0f);
    area.h = std::max(area.h, 1.0f);
    return area;
}

void BoardCamera::Fit() {
    Camera* cam = gameObject()->GetComponent<Camera>();
    GameController* gc = ContextOf(*this).level.get();
    if (!cam || !gc || !gc->board) return;
    if (RectTransform* bar = bottomBar.get())
        if (auto* clearance = bar->gameObject()->GetComponent<BannerClearance>()) clearance->Place();
    Rect board = BoardBounds(gc->board->inPlay());
    if (board.w <= 0 || board.h <= 0) return;
    if (board.h < minimumHeight) {
        board.y -= (minimumHeight - board.h) / 2;
        board.h = minimumHeight;
    }
    const ScreenInfo& s = scene().screen();
    const Rect area = BoardArea(margin);
    float ppu = std::min(area.w / board.w, area.h / board.h);
    // The narrowest rocket a finger must hit: with the margins the board may come out under a touch
    // target; then it takes the margins, as far as it needs and no further.
    float narrowest = 0;
    for (const auto& t : gc->board->inPlay())
        if (Rocket* rocket = t.get())
            if (auto* c = rocket->gameObject()->GetComponent<BoxCollider2D>())
                narrowest = narrowest > 0 ? std::min(narrowest, c->WorldBounds().w) : c->WorldBounds().w;
    // Aim a little over the least, so that rounding never takes a rocket under it.
    const float touch = (kTouchTargetDp + 0.5f) * s.dpi / 160;
    if (narrowest > 0 && ppu * narrowest < touch) {
        const Rect tight = BoardArea(tightMargin);
        ppu = std::min(std::min(tight.w / board.w, tight.h / board.h), touch / narrowest);
    }
    if (!(ppu > 0) || s.height <= 0) return;
    cam->orthographicSize = static_cast<float>(s.height) / (2 * ppu);
    // The board's centre goes to the area's centre.
    const Vec2 centre = board.Center(), target = area.Center();
    const float x = centre.x - (target.x - s.width * 0.5f) / ppu;
    const float y = centre.y + (target.y - s.height * 0.5f) / ppu;
    const float z = transform().position().z;
    transform().SetPosition({x, y, z});
    // The canvas stands in front of the camera: it follows, keeping every element where it was on screen.
    if (Canvas* canvas = scene().canvas()) canvas->Fit(s.width, s.height);
}

void BoardCamera::LateUpdate() {
    GameController* gc = ContextOf(*this).level.get();
    if (!gc || !gc->board) return;
    const ScreenInfo& s = scene().screen();
    bool changed = s.width != _width || s.height != _height;
    std::vector<bool> shown;
    shown.reserve(topBar.size());
    for (const auto& r : topBar) {
        RectTransform* rt = r.get();
        shown.push_back(rt && rt->gameObject()->activeInHierarchy());
    }
    changed = changed || shown != _barShown;
    // A rocket never framed before means a new board (or the extra rocket); rockets leaving do not count.
    // Rockets keep their order on the board, so one walk along both lists tells.
    std::size_t j = 0;
    for (const auto& t : gc->board->inPlay()) {
        if (changed) break;
        const ObjectId id = t.id();
        while (j < _framed.size() && !(_framed[j] == id))
            ++j;
        if (j == _framed.size()) changed = true;
    }
    if (!changed) return;
    _width = s.width;
    _height = s.height;
    _barShown = std::move(shown);
    _framed.clear();
    for (const auto& t : gc->board->inPlay())
        _framed.push_back(t.id());
    Fit();
}

} // namespace vx
