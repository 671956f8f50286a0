#include "game/planet.h"

#include "context/game_context.h"
#include "engine/physics.h"
#include "game/drop_path.h"

namespace vx {

std::string_view PlanetKindName(PlanetKind type) {
    static constexpr std::string_view kNames[kPlanetKinds] = {
        "BluePlanet",  "BluePlanet2",  "BluePlanet3",  "GreenPlanet", "GreenPlanet2",
        "MixedPlanet", "MixedPlanet2", "OrangePlanet", "PinkPlanet",  "PurplePlanet",
        "RedPlanet",   "RedPlanet2",   "WhitePlanet",  "YellowPlanet"};
    auto i = static_cast<int>(type);
    return i >= 0 && i < kPlanetKinds ? kNames[i] : std::string_view("?");
}

void Planet::Glide(Vec3 target, float seconds) {
    TweenSystem& tweens = scene().tweens();
    tweens.Kill(gameObject());
    tweens.Move(gameObject(), target, seconds);
}

void Planet::Move(Vec3 targetPos, const std::vector<Rect>& rockets) {
    // Calm: straight to the slot, and quickly.
    if (ReducedMotion(*this)) {
        Glide(targetPos, 0.12f);
        return;
    }
    // The rocket whose body holds the point, or an empty rectangle.
    Rect target{targetPos.x, targetPos.y, 0, 0};
    for (const Rect& r : rockets)
        if (r.Contains(targetPos.xy())) target = r;
    // Clear a rocket's top by a little more than the planet's radius.
    const float clearance = 0.36f * transform().lossyScale().y;
    auto path = std::make_shared<DropPath>(transform().position(), targetPos, target, rockets, clearance);
    TweenSystem& tweens = scene().tweens();
    tweens.Kill(gameObject());
    Ref<GameObject> self(gameObject());
    tweens.Custom(gameObject(), 0.2f, [self, path](float e) {
        if (GameObject* o = self.get()) o->transform().SetPosition(path->At(e));
    });
}
void Planet::LiftTo(Vec3 targetPos) {
    Glide(targetPos, 0.1f);
}

Sprite Planet::GetSprite() const {
    auto* r = gameObject()->GetComponent<SpriteRenderer>();
    return r ? r->sprite : Sprite();
}

void Planet::SetSprite(const Sprite& sprite) {
    if (auto* r = gameObject()->GetComponent<SpriteRenderer>()) r->sprite = sprite;
}

} // namespace vx
