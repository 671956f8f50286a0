/*
 * Moves a planet and gives access to its picture and type name. A move to a target follows a path
 * built around the rockets' bodies, while a lift is a plain glide. Both first kill the tweens on
 * the planet's object, so the newest movement replaces the one before it.
 */
#include "game/ball_script.h"

#include "engine/physics.h"
#include "game/drop_path.h"
#include "game/game_controller.h"
#include "registry/game_manager.h"

namespace vx {
namespace {

// The bodies of the rockets on the board, and the one whose body holds the point (or an empty rectangle).
std::vector<Rect> RocketBodies(Vec3 point, Rect& holding) {
    std::vector<Rect> bodies;
    // Set before the early return, so the caller gets an empty rectangle at the point even with no
    // controller.
    holding = {point.x, point.y, 0, 0};
    GameController* gc = GameManager::Controller();
    if (!gc) return bodies;
    for (const auto& t : gc->_currentTubes) {
        TubeScript* tube = t.get();
        auto* collider = tube ? tube->gameObject()->GetComponent<BoxCollider2D>() : nullptr;
        if (!collider) continue;
        Rect r = collider->WorldBounds();
        bodies.push_back(r);
        // The holding body stays in the list too; if bodies overlap, the last one wins.
        if (r.Contains(point.xy())) holding = r;
    }
    return bodies;
}

} // namespace

std::string_view BallTypeName(BallType type) {
    // Indexed by the enum's value, so the order here must follow the enum's.
    static constexpr std::string_view kNames[kBallTypeCount] = {
        "BluePlanet",  "BluePlanet2",  "BluePlanet3",  "GreenPlanet", "GreenPlanet2",
        "MixedPlanet", "MixedPlanet2", "OrangePlanet", "PinkPlanet",  "PurplePlanet",
        "RedPlanet",   "RedPlanet2",   "WhitePlanet",  "YellowPlanet"};
    auto i = static_cast<int>(type);
    return i >= 0 && i < kBallTypeCount ? kNames[i] : std::string_view("?");
}

void BallScript::Glide(Vec3 target, float seconds) {
    TweenSystem& tweens = scene().tweens();
    tweens.Kill(gameObject());
    tweens.Move(gameObject(), target, seconds);
}

void BallScript::Move(Vec3 targetPos) {
    Rect target;
    // Measured once, at the start: a rocket that moves during the 0.2 seconds is not followed. At
    // scale 0.5 the clearance is 0.18.
    std::vector<Rect> rockets = RocketBodies(targetPos, target);
    // Clear a rocket's top by a little more than the planet's radius.
    const float clearance = 0.36f * transform().lossyScale().y;
    auto path = std::make_shared<DropPath>(transform().position(), targetPos, target, rockets, clearance);
    TweenSystem& tweens = scene().tweens();
    tweens.Kill(gameObject());
    Ref<GameObject> self(gameObject());
    tweens.Custom(gameObject(), 0.2f, [self, path](float e) {
        // Looked up at each step, so a planet that is gone is skipped.
        if (GameObject* o = self.get()) o->transform().SetPosition(path->At(e));
    });
}
void BallScript::MoveToUp(Vec3 targetPos) {
    Glide(targetPos, 0.1f);
}

const Sprite& BallScript::GetSprite() const {
    // Static, so the returned reference stays valid when there is no renderer.
    static const Sprite kNone;
    auto* r = gameObject()->GetComponent<SpriteRenderer>();
    return r ? r->sprite : kNone;
}

void BallScript::SetSprite(const Sprite& sprite) {
    if (auto* r = gameObject()->GetComponent<SpriteRenderer>()) r->sprite = sprite;
}

} // namespace vx
