#include "game/board_camera.h"

#include <algorithm>
#include <cmath>

#include "context/game_context.h"
#include "engine/physics.h"
#include "game/board_effects.h"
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

Rect BoardCamera::Space() const {
    const ScreenInfo& s = scene().screen();
    Canvas* canvas = scene().canvas();
    float top = s.safeArea.y, bottom = s.safeArea.y + s.safeArea.h;
    if (canvas) {
        for (const auto& r : topBar)
            if (RectTransform* rt = r.get(); rt && rt->gameObject()->activeInHierarchy()) {
                // Where the element stands, not how it beats just now (the clock grows in its last seconds).
                const Rect sr = canvas->ScreenRect(*rt);
                const float beat = std::fabs(rt->transform().localScale().y);
                const float height = beat > 0.01f ? sr.h / beat : sr.h;
                top = std::max(top, sr.y + sr.h / 2 + height / 2);
            }
        if (RectTransform* bar = bottomBar.get()) {
            const float barTop = canvas->ScreenRect(*bar).y;
            bottom = std::min(bottom, barTop);
            // Where a part stands above the bar, not where a pulsing button carries it just now: its top in
            // the bar's own units, from the positions up to the bar, no scale.
            for (const auto& r : bottomBarParts) {
                RectTransform* rt = r.get();
                if (!rt || !rt->gameObject()->activeInHierarchy()) continue;
                float partTop = rt->transform().localPosition().y + rt->size().y * (1 - rt->pivot.y);
                Transform* up = rt->transform().parent();
                for (; up && up != &bar->transform(); up = up->parent())
                    partTop += up->localPosition().y;
                if (!up) continue;
                const float above = partTop - bar->size().y * (1 - bar->pivot.y);
                bottom = std::min(bottom, barTop - above * canvas->scale());
            }
        }
    }
    return {s.safeArea.x, top, s.safeArea.w, std::max(bottom - top, 1.0f)};
}

Rect BoardCamera::BoardArea(float inset, bool tight) const {
    return Area(inset, tight ? inset : std::max(inset, SideUnits()));
}

float BoardCamera::SideUnits() const {
    Canvas* canvas = scene().canvas();
    const float k = canvas && canvas->scale() > 0 ? canvas->scale() : 1;
    return kSideDp * scene().screen().dpi / 160 / k;
}

Rect BoardCamera::Area(float top, float sides) const {
    const ScreenInfo& s = scene().screen();
    Canvas* canvas = scene().canvas();
    const float k = canvas ? canvas->scale() : 1;
    const float below = std::max(top * k, kBoosterGapDp * s.dpi / 160);
    const Rect space = Space();
    Rect area{space.x + sides * k, space.y + top * k, space.w - 2 * sides * k, space.h - top * k - below};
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
    // A row of rockets across a landscape screen is drawn as large as its height allows.
    if (board.h < minimumHeight && !gc->board->wideRow()) {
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
    Rect within = area;
    // Under the top bar's margin first, keeping the sides; then the sides too, if that makes a rocket a
    // finger's width (where the height is what the board lacks, the sides give it nothing).
    if (narrowest > 0 && ppu * narrowest < touch) {
        within = Area(tightMargin, std::max(margin, SideUnits()));
        ppu = std::min(std::min(within.w / board.w, within.h / board.h), touch / narrowest);
        const Rect tight = Area(tightMargin, tightMargin);
        const float tighter = std::min(std::min(tight.w / board.w, tight.h / board.h), touch / narrowest);
        if (ppu * narrowest < touch && tighter * narrowest >= touch) {
            within = tight;
            ppu = tighter;
        }
    }
    if (!(ppu > 0) || s.height <= 0) return;
    cam->orthographicSize = static_cast<float>(s.height) / (2 * ppu);
    // The board's centre goes to the area's centre, as far as the board stays within the room it took.
    const Vec2 centre = board.Center();
    auto inside = [](float at, float half, float from, float to) {
        return to - from < 2 * half ? (from + to) / 2 : std::clamp(at, from + half, to - half);
    };
    const Vec2 target{inside(area.Center().x, board.w * ppu / 2, within.x, within.x + within.w),
                      inside(area.Center().y, board.h * ppu / 2, within.y, within.y + within.h)};
    const float x = centre.x - (target.x - s.width * 0.5f) / ppu;
    const float y = centre.y + (target.y - s.height * 0.5f) / ppu;
    const float z = transform().position().z;
    transform().SetPosition({x, y, z});
    // The canvas stands in front of the camera: it follows, keeping every element where it was on screen.
    if (Canvas* canvas = scene().canvas()) canvas->Fit(s.width, s.height);
    // Pictures held where they were drawn glide from there under the new framing.
    if (BoardEffects* fx = ContextOf(*this).effects.get()) fx->Settle();
}

void BoardCamera::LateUpdate() {
    GameController* gc = ContextOf(*this).level.get();
    if (!gc || !gc->board) return;
    const ScreenInfo& s = scene().screen();
    const bool resized = s.width != _width || s.height != _height;
    // A window turned from landscape to portrait or back lays its rockets out for its new shape.
    if (resized) gc->board->FitScreen();
    // The space between the bars changes as a part of the top bar comes or goes (the dead-end notice), or the
    // bars move.
    const Rect space = Space();
    const bool spaceChanged = std::fabs(space.y - _space.y) > 0.5f || std::fabs(space.h - _space.h) > 0.5f ||
                              std::fabs(space.x - _space.x) > 0.5f || std::fabs(space.w - _space.w) > 0.5f;
    bool changed = resized || spaceChanged;
    // The same rockets framed anew because a part of the top bar came or went: the board glides there.
    const bool barOnly = spaceChanged && !resized;
    // A rocket never framed before means a new board (or the extra rocket); rockets leaving do not count.
    // Rockets keep their order on the board, so one walk along both lists tells.
    std::size_t j = 0;
    bool newRockets = false;
    for (const auto& t : gc->board->inPlay()) {
        const ObjectId id = t.id();
        while (j < _framed.size() && !(_framed[j] == id))
            ++j;
        if (j == _framed.size()) {
            newRockets = true;
            break;
        }
    }
    changed = changed || newRockets;
    if (!changed) return;
    if (barOnly && !newRockets)
        if (BoardEffects* fx = ContextOf(*this).effects.get()) {
            std::vector<Rocket*> rockets;
            for (const auto& t : gc->board->inPlay())
                rockets.push_back(t.get());
            fx->HoldPictures(rockets);
        }
    _width = s.width;
    _height = s.height;
    _space = space;
    _framed.clear();
    for (const auto& t : gc->board->inPlay())
        _framed.push_back(t.id());
    Fit();
}

} // namespace vx
