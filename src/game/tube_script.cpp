/*
 * Runs one rocket in the scene: it finds its slots among its children, keeps its stack of balls,
 * passes presses to its RocketBoard and plays its own launch. The back of _balls is the top ball.
 * Launch() ends its life: it stops taking presses at once, and LaunchThisRocket() destroys the
 * object about two seconds later.
 */
#include "game/tube_script.h"

#include <algorithm>

#include "engine/camera.h"
#include "engine/physics.h"
#include "game/rocket_board.h"

namespace vx {

void TubeScript::RemapReferences(const CloneMap& map) {
    fireLaunchEffect = map.Map(fireLaunchEffect.get());
    rocketHead = map.Map(rocketHead.get());
    for (auto& p : ballPoints)
        p = map.Map(p.get());
    for (auto& b : _balls)
        b = map.MapComponent(b.get());
}

// Appends the first four children in their order, so they must be the slots from the bottom up,
// and a second call would list them twice.
void TubeScript::SetBallPoints() {
    Transform& t = transform();
    for (std::size_t i = 0; i < 4 && i < t.childCount(); ++i)
        ballPoints.push_back(t.GetChild(i)->gameObject());
}

BallScript* TubeScript::TopBall() const {
    return _balls.empty() ? nullptr : _balls.back().get();
}

void TubeScript::RemoveBall(const BallScript* ball) {
    auto it = std::find_if(_balls.begin(), _balls.end(),
                           [ball](const Ref<BallScript>& b) { return b.get() == ball; });
    if (it != _balls.end()) _balls.erase(it);
}

void TubeScript::Update() {
    if (!canClickable) return;
    Scene& s = scene();
    if (!s.input().pointerDown || s.input().downOverUi) return;
    Camera* cam = s.mainCamera();
    if (!cam) return;
    Vec2 world = cam->ScreenToWorld(s.input().downPosition);
    BoxCollider2D* hit = s.OverlapPoint(world);
    if (!hit || hit->gameObject()->name() != gameObject()->name()) return;
    if (RocketBoard* b = board.get()) b->Press(*this);
}

void TubeScript::Launch() {
    if (GameObject* f = fireLaunchEffect.get()) f->SetActive(true);
    canClickable = false;
    if (GameObject* h = rocketHead.get()) h->SetActive(true);
    if (auto* col = gameObject()->GetComponent<BoxCollider2D>()) col->SetEnabled(false);
    StartRoutine(LaunchThisRocket());
}

Routine TubeScript::LaunchThisRocket() {
    Vec3 p = transform().position();
    transform().SetPosition({p.x, p.y, 1});
    co_await Wait(0.5);
    scene().tweens().MoveY(gameObject(), 15, 1.5f);
    // As long as the tween above, so the rocket is not destroyed in mid-flight.
    co_await Wait(1.5);
    scene().Destroy(gameObject());
}

} // namespace vx
