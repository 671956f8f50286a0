#include "game/board_effects.h"

#include <cmath>
#include <limits>
#include <memory>

#include "context/game_context.h"
#include "engine/camera.h"
#include "game/game_controller.h"
#include "game/rocket.h"

namespace vx {

namespace {

constexpr float kTwoPi = 6.2831853f;

// Where the flame meets the engine bell, and the rocket's scale.
bool EngineOf(GameObject* rocket, Vec2& engine, float& scale) {
    auto* tube = rocket ? rocket->GetComponent<Rocket>() : nullptr;
    GameObject* flame = tube ? tube->flame.get() : nullptr;
    if (!flame) return false;
    scale = rocket->transform().lossyScale().y;
    Vec3 f = flame->transform().position();
    engine = {f.x, f.y + 0.38f * scale};
    return true;
}

} // namespace

void BoardEffects::Awake() {
    if (GameContext& context = ContextOf(*this); !context.effects) context.effects = this;
}

void BoardEffects::Shake(GameObject* rocket) {
    // Calm: the planet going back says no well enough.
    if (!rocket || ReducedMotion(rocket->scene())) return;
    // Side to side three times, dying away; the offset is added to wherever the rocket is, so a layout or a
    // launch that moves it meanwhile is kept, and it ends exactly where it would have been.
    struct State {
        float applied = 0;
        float expected = std::numeric_limits<float>::quiet_NaN();
    };
    auto state = std::make_shared<State>();
    Ref<GameObject> ref(rocket);
    rocket->scene()
        .tweens()
        .Custom(rocket, kShakeSeconds,
                [ref, state](float t) {
                    GameObject* o = ref.get();
                    if (!o) return;
                    Vec3 p = o->transform().position();
                    if (!std::isnan(state->expected) && p.x != state->expected) state->applied = 0;
                    const float offset = t >= 1 ? 0.0f : 0.055f * (1 - t) * std::sin(kTwoPi * 3 * t);
                    p.x += offset - state->applied;
                    state->applied = offset;
                    state->expected = p.x;
                    o->transform().SetPosition(p);
                })
        .SetEase(Ease::Linear);
}

void BoardEffects::RocketLaunched(Rocket& tube) {
    _launches.push_back({tube.gameObject(), 0, 0, false});
    Vec2 engine;
    float scale = 1;
    if (EngineOf(tube.gameObject(), engine, scale)) EmitLaunchSmoke(engine, scale, false);
    GameController* gc = ContextOf(*this).level.get();
    if (gc && gc->rocketsLaunched >= gc->rocketsDealt - gc->emptyRockets) _confettiIn = kConfettiDelay;
}

void BoardEffects::EmitLaunchSmoke(Vec2 engine, float scale, bool liftOff) {
    ParticleSystem* puffs = smoke.get();
    if (!puffs || ReducedMotion(*this)) return;
    const int count = liftOff ? 7 : 2;
    for (int i = 0; i < count; ++i) {
        Particle p;
        const float side = puffs->Unit() < 0.5f ? -1.0f : 1.0f;
        p.position = {engine.x + side * puffs->Range(0, 0.15f) * scale, engine.y - puffs->Range(0, 0.1f)};
        p.velocity = {side * puffs->Range(liftOff ? 0.8f : 0.3f, liftOff ? 2.2f : 0.9f) * scale,
                      puffs->Range(-0.15f, 0.35f)};
        p.gravity = {0, 0.35f};
        p.drag = 2.4f;
        p.life = puffs->Range(0.9f, 1.5f);
        p.startSize = puffs->Range(0.28f, 0.36f) * scale;
        p.endSize = puffs->Range(0.6f, 0.78f) * scale;
        p.fadeIn = 0.08f;
        p.fadeOut = 0.65f;
        p.color.a = puffs->Range(0.65f, 0.85f);
        puffs->Emit(p);
    }
    ParticleSystem* fire = sparks.get();
    if (!liftOff || !fire) return;
    for (int i = 0; i < 14; ++i) {
        Particle s;
        s.position = engine;
        const float angle = fire->Range(-2.8f, -0.35f); // a fan opening downwards and out
        const float speed = fire->Range(1.8f, 4.4f) * scale;
        s.velocity = {std::cos(angle) * speed, std::sin(angle) * speed * 0.5f + 2.2f * scale};
        s.gravity = {0, -6.5f};
        s.drag = 1.4f;
        s.life = fire->Range(0.45f, 0.85f);
        s.startSize = fire->Range(0.2f, 0.32f) * scale;
        s.endSize = 0.06f * scale;
        s.fadeOut = 0.5f;
        s.sprite = static_cast<uint8_t>(i % kSparkLooks);
        fire->Emit(s);
    }
}

void BoardEffects::EmitConfetti() {
    ParticleSystem* c = confetti.get();
    Camera* cam = scene().mainCamera();
    if (!c || !cam || ReducedMotion(*this)) return;
    const Rect view = cam->WorldRect();
    const float unit = view.h / 10; // the camera shows about ten units; confetti keeps its screen size
    for (int i = 0; i < 70; ++i) {
        Particle p;
        const bool round = i % 3 == 0;
        p.sprite = static_cast<uint8_t>(i % kConfettiColours + (round ? kConfettiColours : 0));
        p.position = {view.x + c->Unit() * view.w, view.y + view.h + c->Range(0.1f, 0.5f) * unit};
        p.age = -c->Range(0, 0.5f); // a shower over half a second, not a wall
        // Thrown in fast, then drifting down at a flutter.
        p.velocity = {c->Range(-0.9f, 0.9f) * unit, -c->Range(3.5f, 6.5f) * unit};
        p.gravity = {0, -1.3f * unit};
        p.drag = 1.3f;
        p.life = c->Range(2.2f, 2.8f);
        p.startSize = p.endSize = c->Range(0.085f, 0.12f) * unit;
        p.aspect = round ? 1.0f : 1.5f;
        p.flutter = c->Range(0.7f, 1.8f);
        p.phase = c->Unit();
        p.fadeOut = 0.2f;
        c->Emit(p);
    }
}

void BoardEffects::Update() {
    const float dt = scene().clock().deltaTime;
    GameController* gc = ContextOf(*this).level.get();

    // The glow follows the rocket of the lifted planet, breathing slowly.
    if (SpriteRenderer* g = glow.get()) {
        Rocket* lifted = gc && gc->board ? gc->board->LiftedFrom() : nullptr;
        GameObject* o = g->gameObject();
        if (!lifted) {
            if (o->activeSelf()) o->SetActive(false);
            _glowTime = 0;
        } else {
            if (!o->activeSelf()) o->SetActive(true);
            _glowTime += dt;
            Vec3 p = lifted->transform().position();
            o->transform().SetPosition({p.x, p.y, p.z});
            o->transform().SetLocalScale(lifted->transform().lossyScale());
            // It comes up in an eighth of a second, then holds: a steady sprite takes the renderer's
            // fast blend, a faded one the slow.
            g->color.a = std::min(1.0f, _glowTime / 0.12f);
        }
    }

    if (_confettiIn >= 0) {
        _confettiIn -= dt;
        if (_confettiIn < 0) EmitConfetti();
    }

    if (_launches.empty() || dt <= 0) return;
    for (Launch& l : _launches) {
        l.age += dt;
        Vec2 engine;
        float scale = 1;
        if (!EngineOf(l.rocket.get(), engine, scale)) continue;
        if (!l.liftedOff && l.age >= 0.5f) {
            l.liftedOff = true;
            EmitLaunchSmoke(engine, scale, true);
            l.nextPuff = l.age + 0.05f;
        }
        // A rumble of puffs while the rocket waits, then a trail behind it for its first half second up.
        if (l.age >= l.nextPuff && l.age < 1.1f) {
            l.nextPuff = l.age + (l.liftedOff ? 0.08f : 0.2f);
            if (ParticleSystem* puffs = smoke.get(); puffs && !ReducedMotion(*this)) {
                Particle p;
                p.position = {engine.x + puffs->Range(-0.06f, 0.06f) * scale, engine.y - 0.05f};
                p.velocity = {puffs->Range(-0.35f, 0.35f) * scale, l.liftedOff ? -0.4f : 0.1f};
                p.gravity = {0, 0.2f};
                p.drag = 2.0f;
                p.life = puffs->Range(0.45f, 0.7f);
                p.startSize = 0.2f * scale;
                p.endSize = puffs->Range(0.4f, 0.52f) * scale;
                p.fadeIn = 0.1f;
                p.fadeOut = 0.6f;
                p.color.a = 0.7f;
                puffs->Emit(p);
            }
        }
    }
    std::erase_if(_launches, [](const Launch& l) { return !l.rocket || l.age > 1.2f; });
}

} // namespace vx
