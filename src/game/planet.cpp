#include "game/planet.h"

#include <cmath>
#include <memory>

#include "context/game_context.h"
#include "engine/physics.h"
#include "game/board_effects.h"
#include "game/drop_path.h"

namespace vx {
namespace {

// A planet is 0.56 across at scale 1: a rocket's top is cleared by a little more than its radius, and a
// drop's corners are rounded by half of it.
constexpr float kRadius = 0.28f, kClearance = 0.36f, kArc = 0.16f;

// Along a drop: a little slow as it leaves, faster as it falls in, so that it arrives with weight.
float Falling(float t) {
    return 0.6f * t + 0.4f * t * t;
}

// The path from `from` to `to` over the rockets, into the rocket whose body holds `to`.
std::shared_ptr<DropPath> PathOver(Vec3 from, Vec3 to, const std::vector<Rect>& rockets, float scale) {
    Rect target{to.x, to.y, 0, 0};
    for (const Rect& r : rockets)
        if (r.Contains(to.xy())) target = r;
    const float arc = kArc * scale;
    return std::make_shared<DropPath>(from, to, target, rockets, kClearance * scale, arc);
}

// Where a planet's tweens place it: in its parent's space as that stood when the tween began, so that a
// rocket moved meanwhile (laid out anew, shaken) carries its planets with it, wherever they are on the way.
struct ParentSpace {
    Affine inverse;
    float z = 0;
    bool any = false;

    explicit ParentSpace(const Transform& t) {
        if (const Transform* p = t.parent()) {
            const Affine m = p->worldMatrix();
            inverse = m.Inverse();
            z = m.z;
            any = true;
        }
    }
    void Place(Transform& t, Vec3 world) const {
        if (!any) return t.SetPosition(world);
        const Vec2 l = inverse.Apply(world.xy());
        t.SetLocalPosition({l.x, l.y, world.z - z});
    }
};

} // namespace

std::string_view PlanetKindName(PlanetKind type) {
    static constexpr std::string_view kNames[kPlanetKinds] = {
        "BluePlanet",  "BluePlanet2",  "BluePlanet3",  "GreenPlanet", "GreenPlanet2",
        "MixedPlanet", "MixedPlanet2", "OrangePlanet", "PinkPlanet",  "PurplePlanet",
        "RedPlanet",   "RedPlanet2",   "WhitePlanet",  "YellowPlanet"};
    auto i = static_cast<int>(type);
    return i >= 0 && i < kPlanetKinds ? kNames[i] : std::string_view("?");
}

void Planet::ClearPicture() {
    transform().SetDrawOffset({});
    transform().SetDrawStretch({1, 1});
}

void Planet::Glide(Vec3 target, float seconds) {
    TweenSystem& tweens = scene().tweens();
    tweens.Kill(gameObject());
    ClearPicture();
    const ParentSpace space(transform());
    const Vec3 from = transform().position();
    Ref<Planet> self(this);
    tweens
        .Custom(gameObject(), seconds,
                [self, space, from, target](float e) {
                    if (Planet* p = self.get()) space.Place(p->transform(), Lerp(from, target, e));
                })
        .SetEase(Ease::OutCubic);
}

void Planet::Move(Vec3 targetPos, const std::vector<Rect>& rockets) {
    // Calm: straight to the slot, and quickly.
    if (ReducedMotion(*this)) {
        Glide(targetPos, 0.12f);
        return;
    }
    const float scale = transform().lossyScale().y;
    auto path = PathOver(transform().position(), targetPos, rockets, scale);
    TweenSystem& tweens = scene().tweens();
    tweens.Kill(gameObject());
    ClearPicture();
    Ref<Planet> self(this);
    const ParentSpace space(transform());
    tweens
        .Custom(gameObject(), kDropSeconds,
                [self, path, space](float e) {
                    if (Planet* p = self.get()) space.Place(p->transform(), path->At(Falling(e)));
                })
        .SetEase(Ease::Linear)
        .OnComplete([self] {
            if (Planet* p = self.get()) p->Land();
        });
}

// A squash of 9 % as it strikes its slot, springing back to round in 60 ms and through a slight stretch,
// its bottom kept on the slot; and a puff.
void Planet::Land() {
    const float half = kRadius * transform().localScale().y;
    auto squash = [half](Transform& t, float u) {
        const float q = u >= 1 ? 0.0f : 0.09f * std::cos(3.14159265f * u) * (1 - u);
        t.SetDrawStretch({1 + q, 1 - q});
        t.SetDrawOffset({0, -q * half});
    };
    squash(transform(), 0);
    Ref<GameObject> self(gameObject());
    scene()
        .tweens()
        .Custom(gameObject(), 0.12f,
                [self, squash](float u) {
                    if (GameObject* o = self.get()) squash(o->transform(), u);
                })
        .SetEase(Ease::Linear);
    if (BoardEffects* fx = ContextOf(*this).effects.get()) {
        const Vec3 p = transform().position();
        const float scale = transform().lossyScale().y;
        fx->EmitLandingPuff({p.x, p.y - kRadius * scale}, scale);
    }
}

void Planet::LiftTo(Vec3 targetPos) {
    Glide(targetPos, kLiftSeconds);
}

void Planet::FlyInFrom(Vec3 from, const std::vector<Rect>& rockets) {
    TweenSystem& tweens = scene().tweens();
    tweens.Kill(gameObject());
    ClearPicture();
    if (ReducedMotion(*this)) return;
    const Vec3 at = transform().position();
    const float scale = transform().lossyScale().y;
    auto path = PathOver(from, at, rockets, scale);
    // The offset is in the parent's units: the slot's, which the rocket's scale scales.
    const Vec3 parentScale = transform().parent() ? transform().parent()->lossyScale() : Vec3{1, 1, 1};
    Ref<Planet> self(this);
    auto place = [self, path, at, parentScale](float e) {
        Planet* p = self.get();
        if (!p) return;
        const Vec3 w = path->At(Falling(e));
        p->transform().SetDrawOffset(
            {(w.x - at.x) / std::max(parentScale.x, 1e-4f), (w.y - at.y) / std::max(parentScale.y, 1e-4f)});
    };
    place(0);
    tweens.Custom(gameObject(), kDropSeconds, place).SetEase(Ease::Linear).OnComplete([self] {
        if (Planet* p = self.get()) p->Land();
    });
}

Sprite Planet::GetSprite() const {
    auto* r = gameObject()->GetComponent<SpriteRenderer>();
    return r ? r->sprite : Sprite();
}

void Planet::SetSprite(const Sprite& sprite) {
    if (auto* r = gameObject()->GetComponent<SpriteRenderer>()) r->sprite = sprite;
}

} // namespace vx
