/*
 * Flattens the scene into a list of items with screen positions and sizes, rebuilt from nothing on
 * each call. BuildDrawList first walks the world objects through the main camera and sorts them by
 * sorting order, then appends the canvas branch in hierarchy order, so the UI follows the whole
 * world. Pictures wanted ahead of time go through the same UI walk into a list of their own. Items
 * point at sprites and texts inside the components, so those must stay alive and in place while
 * the list is in use.
 */
#include "engine/draw_list.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/camera.h"
#include "engine/particles.h"
#include "engine/sprite_renderer.h"

namespace vx {
namespace {

// Holds a world item beside its sorting order until every root has been walked, since the sort
// must span them all.
struct WorldEntry {
    int order;
    std::size_t sequence;
    DrawItem item;
};

// Scale and angle are read back from the matrix columns: a quarter turn at scale 2 has a = 0 and b
// = 2, so sx is 2 and the rotation 90 degrees.
void AddSprite(const SpriteRenderer& r, const Affine& m, const Camera& cam, std::vector<WorldEntry>& out) {
    float ppu = cam.PixelsPerUnit();
    float sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
    DrawItem d;
    d.sprite = &r.sprite;
    d.center = cam.WorldToScreen({m.tx, m.ty});
    d.size = {r.size.x * sx * ppu, r.size.y * sy * ppu};
    d.rotation = std::atan2(m.b, m.a) * 180.0f / std::numbers::pi_v<float>;
    d.color = r.color;
    out.push_back({r.sortingOrder, out.size(), d});
}

// Particles are in world space already: the system's own transform does not move them.
void AddParticles(const ParticleSystem& system, const Camera& cam, std::vector<WorldEntry>& out) {
    float ppu = cam.PixelsPerUnit();
    for (const Particle& p : system.particles()) {
        float alpha = ParticleSystem::AlphaOf(p);
        std::size_t sprite = system.SpriteOf(p, alpha);
        // The index check also covers a system with no sprites at all, which draws nothing.
        if (alpha <= 0.004f || sprite >= system.sprites.size()) continue;
        Vec2 size = ParticleSystem::SizeOf(p);
        DrawItem d;
        d.sprite = &system.sprites[sprite];
        d.center = cam.WorldToScreen(p.position);
        d.size = {system.Snap(size.x * ppu), system.Snap(size.y * ppu)};
        d.color = system.TintOf(p, alpha);
        out.push_back({system.sortingOrder, out.size(), d});
    }
}

// An inactive object, or one with a rect, ends the walk for its whole branch; rects are left to
// CollectUi. The matrix is built up on the way down from drawnLocalMatrix, so what alters a
// parent's drawing carries over to its children. The first sprite renderer or particle system
// found settles what the object draws, even when it is disabled.
void CollectWorld(Transform* t, const Affine& parent, const Camera& cam, std::vector<WorldEntry>& out) {
    GameObject* o = t->gameObject();
    if (!o->activeInHierarchy() || o->rect()) return;
    Affine m = parent * t->drawnLocalMatrix();
    for (const auto& component : o->components()) {
        if (auto* r = dynamic_cast<SpriteRenderer*>(component.get())) {
            if (r->enabled() && !r->sprite.empty()) AddSprite(*r, m, cam, out);
            break;
        }
        if (auto* p = dynamic_cast<ParticleSystem*>(component.get())) {
            if (p->enabled()) AddParticles(*p, cam, out);
            break;
        }
    }
    for (Transform* c : t->children())
        CollectWorld(c, m, cam, out);
}

// The picture-only stretches and offsets of UI objects down a branch, in screen pixels: a point p is drawn at
// origin + scale * p.
struct UiPicture {
    Vec2 origin{};
    Vec2 scale{1, 1};
    Vec2 Apply(Vec2 p) const { return {origin.x + scale.x * p.x, origin.y + scale.y * p.y}; }
};

// `picture` and `groupAlpha` are passed by value, so changes made here reach the children but not
// the siblings. With hiddenToo, inactive objects are walked as well, group alphas, stretches and
// offsets are ignored, fully transparent images are kept and particles are left out. An object
// without a rect draws nothing itself, yet its children are still visited.
void CollectUi(Transform* t, const Canvas& canvas, float groupAlpha, UiPicture picture,
               std::vector<DrawItem>& out, bool hiddenToo = false) {
    GameObject* o = t->gameObject();
    if (!o->activeInHierarchy() && !hiddenToo) return;
    if (auto* g = o->GetComponent<CanvasGroup>(); g && !hiddenToo) groupAlpha *= g->alpha;
    if (groupAlpha <= 0.001f) return;
    if (RectTransform* r = o->rect()) {
        Rect wr = r->worldRect();
        Vec2 centre = canvas.UiToScreen(wr.Center());
        float sc = canvas.UiPixelsPerUnit();
        // This object's own stretch about its centre, and its offset (canvas units), on top of its parents'
        // (none for a picture made ahead: it is made at the size it will stand at).
        const Vec2 stretch = hiddenToo ? Vec2{1, 1} : t->drawStretch(),
                   offset = hiddenToo ? Vec2{} : t->drawOffset();
        if (stretch.x != 1 || stretch.y != 1 || offset.x != 0 || offset.y != 0) {
            const Vec2 c = centre;
            // Stretching about c is c * (1 - s) + s * p: with c = 100 and s = 2 the origin is
            // -100, so 100 stays put and 110 lands on 120. The y offset is subtracted because
            // screen y grows downwards.
            UiPicture own{{c.x * (1 - stretch.x) + offset.x * sc, c.y * (1 - stretch.y) - offset.y * sc},
                          stretch};
            // The own stretch applies first and the parents' after it, so the new origin is the
            // own one passed through the parents' picture, and the scales multiply.
            picture = {picture.Apply(own.origin),
                       {picture.scale.x * own.scale.x, picture.scale.y * own.scale.y}};
        }
        // A branch squashed flat on either axis is dropped together with its children.
        if (std::fabs(picture.scale.x) < 1e-3f || std::fabs(picture.scale.y) < 1e-3f) return; // not drawn
        centre = picture.Apply(centre);
        const Vec2 grown{wr.w * sc * picture.scale.x, wr.h * sc * picture.scale.y};
        const float pictureScale = std::fabs(picture.scale.y);
        Affine m = t->worldMatrix();
        float rotation = std::atan2(m.b, m.a) * 180.0f / std::numbers::pi_v<float>;
        for (const auto& c : o->components()) {
            if (!c->enabled()) continue;
            if (auto* img = dynamic_cast<Image*>(c.get())) {
                if (img->sprite.empty() || (img->color.a * groupAlpha <= 0.001f && !hiddenToo)) continue;
                DrawItem d;
                d.sprite = &img->sprite;
                d.center = centre;
                d.size = grown;
                d.pictureScale = pictureScale;
                d.rotation = rotation;
                d.color = img->color;
                d.color.a *= groupAlpha;
                d.filled = img->filled;
                d.fillMethod = img->fillMethod;
                d.fillOrigin = img->fillOrigin;
                d.fillAmount = img->fillAmount;
                out.push_back(d);
            } else if (auto* txt = dynamic_cast<Text*>(c.get())) {
                if (txt->text.empty()) continue;
                DrawItem d;
                d.kind = DrawItem::Kind::Text;
                d.text = txt;
                d.center = centre;
                d.size = grown;
                d.pictureScale = pictureScale;
                d.rotation = rotation;
                d.color = txt->color;
                d.color.a *= groupAlpha;
                d.fontPixels = txt->fontSize * sc * std::fabs(t->lossyScale().y) * pictureScale;
                out.push_back(d);
            } else if (auto* system = dynamic_cast<ParticleSystem*>(c.get()); system && !hiddenToo) {
                // On a UI object, particles live in canvas units about its centre, drawn where it is drawn.
                const float px = canvas.scale(), toUi = sc > 0 ? px / sc : 1;
                for (const Particle& p : system->particles()) {
                    // The group's fade goes in before the sprite is picked and the tint made, so
                    // it must not be multiplied in again below.
                    const float alpha = ParticleSystem::AlphaOf(p) * groupAlpha;
                    const std::size_t sprite = system->SpriteOf(p, alpha);
                    if (alpha <= 0.004f || sprite >= system->sprites.size()) continue;
                    const Vec2 size = ParticleSystem::SizeOf(p);
                    DrawItem d;
                    d.sprite = &system->sprites[sprite];
                    d.center = picture.Apply(canvas.UiToScreen(wr.Center() + p.position * toUi));
                    d.size = {system->Snap(size.x * px * picture.scale.x),
                              system->Snap(size.y * px * picture.scale.y)};
                    d.color = system->TintOf(p, alpha);
                    out.push_back(d);
                }
            }
        }
    }
    for (Transform* c : t->children())
        CollectUi(c, canvas, groupAlpha, picture, out, hiddenToo);
}

} // namespace

// Without a main camera the world is skipped and a default clear colour used, but the UI is still
// collected.
void BuildDrawList(Scene& scene, DrawList& out) {
    out.items.clear();
    Camera* cam = scene.mainCamera();
    out.clearColor = cam ? cam->background : Color::Hex(0x141a3a);
    if (cam) {
        std::vector<WorldEntry> world;
        for (Transform* root : scene.roots())
            CollectWorld(root, Affine{}, *cam, world);
        // The sort has to be stable: items of equal order keep their hierarchy order, parents
        // before children, from one frame to the next.
        std::stable_sort(world.begin(), world.end(),
                         [](const WorldEntry& a, const WorldEntry& b) { return a.order < b.order; });
        for (auto& w : world)
            out.items.push_back(w.item);
    }
    // Cleared outside the canvas check, so a scene without a canvas leaves no old entries behind.
    out.ahead.clear();
    if (Canvas* canvas = scene.canvas()) {
        CollectUi(&canvas->transform(), *canvas, 1.0f, {}, out.items);
        for (const Ref<GameObject>& root : scene.drawnAhead())
            if (GameObject* o = root.get()) CollectUi(&o->transform(), *canvas, 1.0f, {}, out.ahead, true);
    }
}

} // namespace vx
