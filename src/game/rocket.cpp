#include "game/rocket.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "context/game_context.h"
#include "engine/camera.h"
#include "engine/physics.h"
#include "engine/sprite_renderer.h"
#include "game/rocket_board.h"

namespace vx {

void Rocket::RemapReferences(const CloneMap& map) {
    flame = map.Map(flame.get());
    head = map.Map(head.get());
    rim = map.MapComponent(rim.get());
    for (auto& p : slots)
        p = map.Map(p.get());
    for (auto& b : planets)
        b = map.MapComponent(b.get());
}

void Rocket::FindSlots() {
    Transform& t = transform();
    for (std::size_t i = 0; i < 4 && i < t.childCount(); ++i)
        slots.push_back(t.GetChild(i)->gameObject());
}

Planet* Rocket::TopPlanet() const {
    return planets.empty() ? nullptr : planets.back().get();
}

void Rocket::RemovePlanet(const Planet* planet) {
    auto it = std::find_if(planets.begin(), planets.end(),
                           [planet](const Ref<Planet>& b) { return b.get() == planet; });
    if (it != planets.end()) planets.erase(it);
}

void Rocket::Update() {
    if (!pressable) return;
    Scene& s = scene();
    if (!s.input().pointerDown || s.input().downOverUi) return;
    Camera* cam = s.mainCamera();
    if (!cam) return;
    Vec2 world = cam->ScreenToWorld(s.input().downPosition);
    BoxCollider2D* hit = s.OverlapPoint(world);
    if (!hit || hit->gameObject()->name() != gameObject()->name()) return;
    if (RocketBoard* b = board.get()) b->Press(*this);
}

void Rocket::Launch() {
    if (GameObject* f = flame.get()) f->SetActive(true);
    pressable = false;
    if (GameObject* h = head.get()) h->SetActive(true);
    if (auto* col = gameObject()->GetComponent<BoxCollider2D>()) col->SetEnabled(false);
    StartRoutine(FlyOff());
    CloseOverLastPlanet();
}

// The cone and the flame are there from the moment the rocket completes; their pictures stay flat until the
// last planet is in (a drop's time), then the cone drops shut on its collar with a little overshoot and the
// flame grows from the nozzle.
void Rocket::CloseOverLastPlanet() {
    struct Part {
        Ref<GameObject> part;
        float base; // local y of the edge it grows from, from its centre: the cone's collar, the flame's top
    };
    std::vector<Part> parts;
    if (GameObject* h = head.get()) {
        auto* r = h->GetComponent<SpriteRenderer>();
        parts.push_back({h, r ? -r->size.y / 2 : 0});
    }
    if (GameObject* f = flame.get()) {
        auto* r = f->GetComponent<SpriteRenderer>();
        parts.push_back({f, r ? r->size.y / 2 : 0});
    }
    const bool calm = ReducedMotion(*this);
    constexpr float kWait = Planet::kDropSeconds, kClose = 0.14f;
    auto picture = [parts, calm](float seconds) {
        const float u = std::clamp((seconds - kWait) / kClose, 0.0f, 1.0f);
        for (const Part& p : parts) {
            GameObject* o = p.part.get();
            if (!o) continue;
            const float k = u <= 0 ? 0.0f : calm ? 1.0f : Evaluate(Ease::OutBack, u);
            o->transform().SetDrawStretch({1, k});
            o->transform().SetDrawOffset({0, p.base * (1 - k)});
        }
    };
    picture(0);
    scene()
        .tweens()
        .Custom(gameObject(), kWait + kClose, [picture](float e) { picture(e * (kWait + kClose)); })
        .SetEase(Ease::Linear);
}

namespace {

void CollectSprites(Transform& t, std::vector<Ref<SpriteRenderer>>& out) {
    if (auto* r = t.gameObject()->GetComponent<SpriteRenderer>()) out.push_back(r);
    for (Transform* c : t.children())
        CollectSprites(*c, out);
}

} // namespace

Routine Rocket::FlyOff() {
    Vec3 p = transform().position();
    transform().SetPosition({p.x, p.y, 1});
    co_await Wait(0.5);
    if (ReducedMotion(*this)) {
        // Calm: it fades away where it stands, in the time it would have taken to fly off.
        auto sprites = std::make_shared<std::vector<Ref<SpriteRenderer>>>();
        CollectSprites(transform(), *sprites);
        scene().tweens().Custom(gameObject(), 1.5f, [sprites](float e) {
            for (const Ref<SpriteRenderer>& r : *sprites)
                if (SpriteRenderer* sprite = r.get()) sprite->color.a = 1 - e;
        });
    } else {
        scene().tweens().MoveY(gameObject(), 15, 1.5f);
    }
    co_await Wait(1.5);
    scene().Destroy(gameObject());
}

} // namespace vx
