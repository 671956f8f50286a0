/*
 * Lays out UI rectangles, fits the canvas to the screen and turns screen points into button
 * presses. An element's size is worked out from its parent's on demand while its local position is
 * stored, so code that changes sizes reads the anchored positions first and writes them back
 * afterwards. Without a camera, the conversions between canvas and screen rely on the screen size
 * and scale that Canvas::Fit last stored. RaycastUi walks the hierarchy in drawing order and
 * climbs from the topmost graphic to its button; PressableButtons asks it about the centre of each
 * candidate.
 */
#include "engine/ui.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace vx {

// ---- RectTransform ----

Vec2 RectTransform::ParentSize() const {
    Transform* p = transform().parent();
    if (!p) return {Canvas::kReferenceWidth, Canvas::kReferenceHeight};
    if (RectTransform* pr = p->gameObject()->rect()) return pr->size();
    return {0, 0};
}

// Recurses up the parents through ParentSize. Anchors spread from 0 to 1 in a parent 1000 wide
// with a sizeDelta of -40 give 960; anchors that coincide leave sizeDelta as the whole size.
Vec2 RectTransform::size() const {
    Vec2 ps = ParentSize();
    return {(anchorMax.x - anchorMin.x) * ps.x + sizeDelta.x,
            (anchorMax.y - anchorMin.y) * ps.y + sizeDelta.y};
}

// The anchor point measured from the parent's pivot, where local positions start. In a parent 1000
// wide with pivot 0.5, an anchor at 1 gives 500. When the anchors are apart, this element's own
// pivot picks the point between them.
Vec2 RectTransform::AnchorOffset() const {
    Vec2 ps = ParentSize();
    Vec2 parentPivot{0.5f, 0.5f};
    if (Transform* p = transform().parent())
        if (RectTransform* pr = p->gameObject()->rect()) parentPivot = pr->pivot;
    float ax = Lerp(anchorMin.x, anchorMax.x, pivot.x);
    float ay = Lerp(anchorMin.y, anchorMax.y, pivot.y);
    return {(ax - parentPivot.x) * ps.x, (ay - parentPivot.y) * ps.y};
}

Vec2 RectTransform::anchoredPosition() const {
    return transform().localPosition().xy() - AnchorOffset();
}

void RectTransform::SetAnchoredPosition(Vec2 p) {
    Vec2 o = AnchorOffset();
    Vec3 l = transform().localPosition();
    transform().SetLocalPosition({o.x + p.x, o.y + p.y, l.z});
}

// An upright rectangle: rotation plays no part in it. A 100 by 40 element with a centred pivot, at
// the origin with scale 2, gives {-100, -40, 200, 80}.
Rect RectTransform::worldRect() const {
    Vec3 wp = transform().position();
    Vec3 s = transform().lossyScale();
    Vec2 sz = size();
    float w = sz.x * s.x, h = sz.y * s.y;
    return {wp.x - pivot.x * w, wp.y - pivot.y * h, w, h};
}

void RectTransform::Place(Vec2 anchor, Vec2 position, Vec2 sizeIn, Vec2 pivotIn) {
    anchorMin = anchorMax = anchor;
    pivot = pivotIn;
    sizeDelta = sizeIn;
    // Comes last because the anchor offset depends on the anchors and pivot just set.
    SetAnchoredPosition(position);
}

void RectTransform::Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    sizeDelta = {0, 0};
    SetAnchoredPosition({0, 0});
}

// New anchors can change this element's size and with it the anchor offsets of everything below.
// The anchored positions are therefore read under the old anchors and restored under the new ones.
// The walk stops at a child without a RectTransform.
void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
    std::vector<std::pair<RectTransform*, Vec2>> anchored;
    std::function<void(Transform*)> read = [&](Transform* t) {
        for (Transform* c : t->children())
            if (RectTransform* r = c->gameObject()->rect()) {
                anchored.emplace_back(r, r->anchoredPosition());
                read(c);
            }
    };
    Vec2 own = anchoredPosition();
    read(&transform());
    anchorMin = min;
    anchorMax = max;
    SetAnchoredPosition(own);
    for (auto& [r, p] : anchored)
        r->SetAnchoredPosition(p);
}

// ---- Canvas ----

void Canvas::Awake() {
    // The first canvas to wake becomes the scene's; later ones leave it in place.
    if (!scene().canvas()) scene().SetCanvas(this);
}

void Canvas::Fit(int screenWidth, int screenHeight) {
    // Keeps the scale above zero, as the canvas size is divided by it below.
    screenWidth = std::max(screenWidth, 1);
    screenHeight = std::max(screenHeight, 1);
    // Keep every element's anchored position while the sizes change: read them all, resize, write them back.
    std::vector<std::pair<RectTransform*, Vec2>> anchored;
    std::function<void(Transform*)> read = [&](Transform* t) {
        for (Transform* c : t->children())
            if (RectTransform* r = c->gameObject()->rect()) {
                anchored.emplace_back(r, r->anchoredPosition());
                read(c);
            }
    };
    read(&transform());
    _screenWidth = screenWidth;
    _screenHeight = screenHeight;
    // The smaller ratio makes the whole reference area fit; the other axis then gets more canvas
    // units than the reference has.
    _scale = std::min(screenWidth / kReferenceWidth, screenHeight / kReferenceHeight);
    _size = {screenWidth / _scale, screenHeight / _scale};
    if (RectTransform* r = gameObject()->rect()) {
        r->anchorMin = r->anchorMax = {0.5f, 0.5f};
        r->pivot = {0.5f, 0.5f};
        r->sizeDelta = _size;
    }
    if (Camera* cam = worldCamera.get()) {
        // The canvas height spans twice the orthographic size: a size of 5 and a height of 2000
        // units give 0.005.
        float k = 2 * cam->orthographicSize / _size.y; // world units per canvas unit
        Vec3 c = cam->transform().position();
        // Made a root first, so that no parent's scale multiplies the factor set below.
        transform().SetParent(nullptr);
        transform().SetPosition({c.x, c.y, 0});
        transform().SetLocalScale({k, k, 1});
    }
    for (auto& [r, p] : anchored)
        r->SetAnchoredPosition(p);
}

float Canvas::UiPixelsPerUnit() const {
    if (Camera* cam = worldCamera.get()) return cam->PixelsPerUnit();
    return _scale;
}

Vec2 Canvas::UiToScreen(Vec2 c) const {
    if (Camera* cam = worldCamera.get()) return cam->WorldToScreen(c);
    // Canvas units start at the screen's centre with y up, while screen pixels start at the top
    // left with y down.
    return {_screenWidth * 0.5f + c.x * _scale, _screenHeight * 0.5f - c.y * _scale};
}

Rect Canvas::ScreenRect(const RectTransform& element) const {
    const Rect w = element.worldRect();
    const Vec2 a = UiToScreen({w.x, w.y}), b = UiToScreen({w.x + w.w, w.y + w.h});
    // The y flip swaps the lower and upper corners, hence the minimum and the absolute
    // differences.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

Vec2 Canvas::ScreenToUi(Vec2 s) const {
    if (Camera* cam = worldCamera.get()) return cam->ScreenToWorld(s);
    return {(s.x - _screenWidth * 0.5f) / _scale, (_screenHeight * 0.5f - s.y) / _scale};
}

// ---- Graphic ----

float Graphic::EffectiveAlpha() const {
    float a = color.a;
    for (const Transform* t = &transform(); t; t = t->parent())
        if (auto* g = t->gameObject()->GetComponent<CanvasGroup>()) a *= g->alpha;
    return a;
}

bool Graphic::BlocksRaycasts() const {
    for (const Transform* t = &transform(); t; t = t->parent())
        if (auto* g = t->gameObject()->GetComponent<CanvasGroup>())
            if (!g->blocksRaycasts) return false;
    return true;
}

// ---- Button ----

bool Button::IsClickable() const {
    if (!interactable || !isActiveAndEnabled()) return false;
    for (const Transform* t = &transform(); t; t = t->parent())
        if (auto* g = t->gameObject()->GetComponent<CanvasGroup>())
            if (!g->interactable) return false;
    return true;
}

// Does not test IsClickable itself; that is left to the caller.
void Button::Click() {
    // Listeners may add or remove listeners; run the ones present at the press.
    auto listeners = _listeners;
    for (auto& l : listeners)
        if (l) l();
}

// ---- HorizontalLayoutGroup ----

void HorizontalLayoutGroup::Rebuild() {
    RectTransform* self = gameObject()->rect();
    if (!self) return;
    // Children switched off themselves take no space. Testing activeSelf rather than
    // activeInHierarchy lets a group be laid out while it is hidden.
    std::vector<RectTransform*> kids;
    for (Transform* c : transform().children())
        if (c->gameObject()->activeSelf())
            if (RectTransform* r = c->gameObject()->rect()) kids.push_back(r);
    if (kids.empty()) return;
    Vec2 own = self->size();
    float inner = own.x - paddingLeft - paddingRight;
    float total = 0;
    if (childControlWidth && childForceExpandWidth) {
        // Three children in an inner width of 300 with spacing 15 get (300 - 30) / 3 = 90 each.
        float w = (inner - spacing * static_cast<float>(kids.size() - 1)) / static_cast<float>(kids.size());
        for (RectTransform* r : kids)
            r->sizeDelta.x = w;
    }
    for (RectTransform* r : kids)
        total += r->size().x;
    total += spacing * static_cast<float>(kids.size() - 1);
    float start = paddingLeft;
    // If the children are wider than the inner width, this spills over both sides equally: 360 in
    // 300 starts 30 left of the padding.
    if (childAlignment == ChildAlignment::MiddleCenter) start = paddingLeft + (inner - total) / 2;
    if (childAlignment == ChildAlignment::MiddleRight) start = paddingLeft + inner - total;
    // Local x of the group's left edge, relative to its pivot.
    float left = -self->pivot.x * own.x;
    float bottom = -self->pivot.y * own.y;
    float x = left + start;
    for (RectTransform* r : kids) {
        if (childControlHeight) r->sizeDelta.y = own.y;
        Vec2 s = r->size();
        r->anchorMin = r->anchorMax = {0.5f, 0.5f};
        float cx = x + r->pivot.x * s.x;
        // Centres the child vertically whatever its pivot. In a group 100 high with a centred
        // pivot, a child 40 high with pivot 0 sits at -20 and spans -20 to 20.
        float cy = bottom + own.y * 0.5f + (r->pivot.y - 0.5f) * s.y;
        Vec3 l = r->transform().localPosition();
        r->transform().SetLocalPosition({cx, cy, l.z});
        x += s.x + spacing;
    }
}

// ---- raycast ----

namespace {

void RaycastWalk(Transform* t, Vec2 point, Graphic*& hit) {
    GameObject* o = t->gameObject();
    // Cuts off the whole subtree, including objects marked for destruction that stay in the scene
    // until the frame ends.
    if (!o->activeInHierarchy() || o->destroyed()) return;
    for (const auto& c : o->components()) {
        auto* g = dynamic_cast<Graphic*>(c.get());
        if (!g || !g->enabled() || !g->raycastTarget || !o->rect()) continue;
        if (o->rect()->worldRect().Contains(point) && g->BlocksRaycasts()) hit = g;
    }
    // Children are tested even when the point misses their parent, since they may reach outside
    // its rectangle.
    for (Transform* c : t->children())
        RaycastWalk(c, point, hit);
}

} // namespace

UiHit RaycastUi(Scene& scene, Vec2 screen) {
    UiHit hit;
    Canvas* canvas = scene.canvas();
    if (!canvas || !canvas->gameObject()->activeInHierarchy()) return hit;
    Vec2 p = canvas->ScreenToUi(screen);
    // Later in the hierarchy is drawn later, so the last hit is the topmost.
    RaycastWalk(&canvas->transform(), p, hit.graphic);
    if (!hit.graphic) return hit;
    // The nearest button at or above the graphic takes the press, so a label inside a button works
    // as part of it. A graphic with no button above it still hides whatever lies beneath.
    for (Transform* t = &hit.graphic->transform(); t; t = t->parent())
        if (auto* b = t->gameObject()->GetComponent<Button>()) {
            hit.button = b;
            break;
        }
    return hit;
}

std::vector<Button*> PressableButtons(Scene& scene) {
    std::vector<Button*> out;
    Canvas* canvas = scene.canvas();
    if (!canvas) return out;
    const Rect screen{0, 0, static_cast<float>(scene.screen().width),
                      static_cast<float>(scene.screen().height)};
    scene.ForEachObject([&](GameObject* o) {
        if (!o->activeInHierarchy()) return;
        Button* b = o->GetComponent<Button>();
        if (!b || !b->IsClickable() || b->listenerCount() == 0 || !o->rect()) return;
        // Only the centre counts: a button partly off the screen is kept while its centre is on
        // it.
        const Vec2 p = canvas->UiToScreen(o->rect()->worldRect().Center());
        if (p.x < 0 || p.y < 0 || p.x >= screen.w || p.y >= screen.h) return;
        // Leaves out a button whose centre is covered by another graphic, or which has no raycast
        // target there.
        if (RaycastUi(scene, p).button == b) out.push_back(b);
    });
    return out;
}

} // namespace vx
