#include "game/board_effects.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "context/game_context.h"
#include "engine/camera.h"
#include "engine/physics.h"
#include "engine/ui.h"
#include "game/game_controller.h"
#include "game/planet.h"
#include "game/rocket.h"
#include "sound/haptic_feedback.h"

namespace vx {

namespace {

constexpr float kTwoPi = 6.2831853f;
// The rocket's body and the planet at scale 1, in world units.
constexpr float kBodyWidth = 0.72f, kBodyHalfHeight = 1.45f, kPlanetSize = 0.56f;
// The glow reaches this far past the body's edge at scale 1 (its art's margin).
constexpr float kGlowReach = 0.31f;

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

// The rim's picture at an opacity, in the few steps its art is drawn at (a step is blended as fast as a
// plain picture; a faded one is not).
std::string RimKey(float alpha) {
    const int step = std::clamp(static_cast<int>(std::lround(alpha * 4)), 1, 4);
    return "fx/rim/0/" + std::to_string(25 * step);
}

} // namespace

void BoardEffects::Awake() {
    if (GameContext& context = ContextOf(*this); !context.effects) context.effects = this;
}

void BoardEffects::Shake(GameObject* rocket, float amplitude) {
    // Calm: the planet going back says no well enough.
    if (!rocket || ReducedMotion(rocket->scene())) return;
    // Side to side three times, dying away; the offset is added to wherever the rocket is, so a layout or a
    // launch that moves it meanwhile is kept, and it ends exactly where it would have been.
    struct State {
        float base = 0; // where the rocket stands without the shake
        float expected = std::numeric_limits<float>::quiet_NaN();
    };
    auto state = std::make_shared<State>();
    Ref<GameObject> ref(rocket);
    rocket->scene()
        .tweens()
        .Custom(rocket, kShakeSeconds,
                [ref, state, amplitude](float t) {
                    GameObject* o = ref.get();
                    if (!o) return;
                    Vec3 p = o->transform().position();
                    // The first step, or someone else placed it since: that is where it stands.
                    if (std::isnan(state->expected) || p.x != state->expected) state->base = p.x;
                    const float offset = t >= 1 ? 0.0f : amplitude * (1 - t) * std::sin(kTwoPi * 3 * t);
                    p.x = state->base + offset;
                    state->expected = p.x;
                    o->transform().SetPosition(p);
                })
        .SetEase(Ease::Linear);
}

void BoardEffects::Refused(Rocket& rocket) {
    Camera* cam = scene().mainCamera();
    Canvas* canvas = scene().canvas();
    if (!ReducedMotion(*this) && cam && cam->PixelsPerUnit() > 0) {
        // The shake's first swing reaches 0.92 of its amplitude: aim that at the canvas units asked for.
        const float k = canvas ? canvas->scale() : 1;
        Shake(rocket.gameObject(), kRefusalShake / 0.92f * k / cam->PixelsPerUnit());
    }
    if (SpriteRenderer* r = rocket.rim.get()) {
        std::erase_if(_rims, [r](const Rim& m) { return m.rim.get() == r; });
        r->gameObject()->SetActive(true);
        r->sprite.key = RimKey(1);
        _rims.push_back({r, 0});
    }
}

void BoardEffects::RocketLaunched(Rocket& tube) {
    _launches.push_back({tube.gameObject(), 0, 0, false});
    GameController* gc = ContextOf(*this).level.get();
    if (gc && gc->rocketsLaunched >= gc->rocketsDealt - gc->emptyRockets) {
        _confettiIn = kConfettiDelay;
        _winAge = 0;
        _winBeats = 0;
    }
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

void BoardEffects::EmitLandingPuff(Vec2 at, float scale) {
    ParticleSystem* p = dust.get();
    if (!p || ReducedMotion(*this)) return;
    for (int i = 0; i < 4; ++i) {
        Particle d;
        const float side = i % 2 == 0 ? -1.0f : 1.0f;
        d.position = {at.x + side * p->Range(0.08f, 0.14f) * scale, at.y + p->Range(0.02f, 0.08f) * scale};
        d.velocity = {side * p->Range(0.5f, 0.9f) * scale, p->Range(0.05f, 0.3f) * scale};
        d.drag = 7;
        d.life = p->Range(0.28f, 0.38f);
        d.startSize = p->Range(0.1f, 0.13f) * scale;
        d.endSize = p->Range(0.2f, 0.26f) * scale;
        d.fadeIn = 0.1f;
        d.fadeOut = 0.7f;
        d.color.a = 0.6f;
        p->Emit(d);
    }
}

void BoardEffects::EmitConfetti() {
    ParticleSystem* c = confetti.get();
    Canvas* canvas = scene().canvas();
    if (!c || !canvas || ReducedMotion(*this)) return;
    // Canvas units about the canvas's middle: shot from both lower corners up and in, over a quarter of a
    // second, to drift down at a flutter over the whole screen, the panel included, for three seconds.
    const Vec2 half = canvas->size() * 0.5f;
    for (int i = 0; i < kConfettiPieces; ++i) {
        Particle p;
        const bool round = i % 3 == 0;
        const float side = i % 2 == 0 ? -1.0f : 1.0f; // the corner it comes from
        p.sprite = static_cast<uint8_t>(i % kConfettiColours + (round ? kConfettiColours : 0));
        p.position = {side * (half.x + c->Range(-40, 20)), -half.y - c->Range(0, 60)};
        p.age = -c->Range(0, 0.25f);
        const float angle = c->Range(0.95f, 1.45f); // radians above the horizon, towards the middle
        const float speed = c->Range(3600, 6200) * (half.y / 960);
        p.velocity = {-side * std::cos(angle) * speed, std::sin(angle) * speed};
        p.gravity = {0, -1250 * (half.y / 960)};
        p.drag = 2.4f;
        p.life = c->Range(3.2f, 3.9f);
        p.startSize = p.endSize = c->Range(24, 34);
        p.aspect = round ? 1.0f : 1.5f;
        p.flutter = c->Range(0.7f, 1.8f);
        p.phase = c->Unit();
        p.fadeOut = 0.15f;
        c->Emit(p);
    }
}

// ---- the board's pictures gliding to new places ----

void BoardEffects::HoldPictures(const std::vector<Rocket*>& rockets) {
    Camera* cam = scene().mainCamera();
    if (!cam || ReducedMotion(*this)) return;
    for (Rocket* r : rockets) {
        if (!r) continue;
        GameObject* o = r->gameObject();
        std::erase_if(_held, [o](const Held& h) { return h.rocket.get() == o; });
        const Transform& t = o->transform();
        _held.push_back({o, cam->WorldToScreen(t.drawnPosition().xy()),
                         cam->PixelsPerUnit() * t.lossyScale().y * t.drawStretch().y, false});
    }
    _heldFrame = scene().clock().frameCount;
}

void BoardEffects::HoldPictureAt(Rocket& rocket, Vec2 fromScreen, float fromShare) {
    if (ReducedMotion(*this)) return;
    GameObject* o = rocket.gameObject();
    std::erase_if(_held, [o](const Held& h) { return h.rocket.get() == o; });
    _held.push_back({o, fromScreen, fromShare, true});
    _heldFrame = scene().clock().frameCount;
}

void BoardEffects::Settle() {
    Camera* cam = scene().mainCamera();
    if (_held.empty() || !cam) return;
    const float ppu = cam->PixelsPerUnit();
    for (const Held& h : _held) {
        GameObject* o = h.rocket.get();
        if (!o || ppu <= 0) continue;
        Transform& t = o->transform();
        const Vec3 at = t.position();
        const Vec2 from = cam->ScreenToWorld(h.screen);
        const float now = ppu * t.lossyScale().y;
        const float k = h.share ? h.pixels : (now > 0 ? h.pixels / now : 1);
        Glide g{o, {from.x - at.x, from.y - at.y}, {k, k}, 0, h.share, 0};
        if (std::fabs(g.offset.x) + std::fabs(g.offset.y) < 1e-3f && std::fabs(k - 1) < 1e-3f) {
            t.SetDrawOffset({});
            t.SetDrawStretch({1, 1});
            continue;
        }
        std::erase_if(_glides, [o](const Glide& x) { return x.rocket.get() == o; });
        t.SetDrawOffset(g.offset);
        t.SetDrawStretch(g.stretch);
        _glides.push_back(g);
    }
    _held.clear();
}

void BoardEffects::StepGlides(float dt) {
    for (Glide& g : _glides) {
        GameObject* o = g.rocket.get();
        if (!o) continue;
        g.age += dt;
        const float u = std::min(1.0f, g.age / kSettleSeconds);
        const float left = 1 - Evaluate(Ease::OutCubic, u);
        Transform& t = o->transform();
        t.SetDrawOffset(g.offset * left);
        t.SetDrawStretch({1 + (g.stretch.x - 1) * left, 1 + (g.stretch.y - 1) * left});
        // The extra rocket rises on a little smoke.
        if (g.smoke && g.age >= g.nextPuff && u < 1) {
            g.nextPuff = g.age + 0.06f;
            const Vec3 at = t.drawnPosition();
            const float s = t.lossyScale().y * t.drawStretch().y;
            if (ParticleSystem* puffs = smoke.get(); puffs && !ReducedMotion(*this)) {
                Particle p;
                p.position = {at.x + puffs->Range(-0.2f, 0.2f) * s, at.y - kBodyHalfHeight * s};
                p.velocity = {puffs->Range(-0.6f, 0.6f) * s, -0.2f};
                p.drag = 2.5f;
                p.life = puffs->Range(0.5f, 0.8f);
                p.startSize = 0.22f * s;
                p.endSize = puffs->Range(0.45f, 0.6f) * s;
                p.fadeIn = 0.1f;
                p.fadeOut = 0.6f;
                p.color.a = 0.7f;
                puffs->Emit(p);
            }
        }
    }
    std::erase_if(_glides, [](const Glide& g) { return !g.rocket || g.age >= kSettleSeconds; });
}

void BoardEffects::StepRims(float dt) {
    for (Rim& m : _rims) {
        SpriteRenderer* r = m.rim.get();
        if (!r) continue;
        m.age += dt;
        if (m.age >= kRimSeconds) {
            r->gameObject()->SetActive(false);
            continue;
        }
        // Full at once, held, then fading over its last half.
        const float fade = std::clamp((kRimSeconds - m.age) / (kRimSeconds / 2), 0.0f, 1.0f);
        r->sprite.key = RimKey(fade);
    }
    std::erase_if(_rims, [](const Rim& m) { return !m.rim || m.age >= kRimSeconds; });
}

void BoardEffects::StepLeaving(float dt) {
    for (Leaving& l : _leaving) {
        SpriteRenderer* body = l.body.get();
        if (!body) continue;
        l.age += dt;
        const float u = std::min(1.0f, l.age / kLeaveSeconds);
        body->color.a = 1 - Evaluate(Ease::InQuad, u);
        if (!ReducedMotion(*this)) {
            const float s = body->transform().lossyScale().y;
            body->transform().SetDrawOffset({0, 0.35f * s * Evaluate(Ease::OutQuad, u)});
        }
        // Gone: it is not drawn at all (a faded sprite costs more to draw than a plain one).
        if (u >= 1) body->SetEnabled(false);
    }
    std::erase_if(_leaving, [](const Leaving& l) { return !l.body || l.age >= kLeaveSeconds; });
}

void BoardEffects::BobLifted(float dt) {
    GameController* gc = ContextOf(*this).level.get();
    Planet* lifted = gc && gc->board ? gc->board->Lifted() : nullptr;
    TweenSystem& tweens = scene().tweens();
    if (_bobbing.get() != lifted) {
        // The planet that stopped hanging is drawn where it is, unless a motion of its own has it.
        if (Planet* old = _bobbing.get(); old && !tweens.IsTweening(old->gameObject()))
            old->transform().SetDrawOffset({});
        _bobbing = lifted;
        _bobTime = 0;
    }
    if (!lifted) return;
    // It bobs once it has risen, starting from where it stopped.
    if (ReducedMotion(*this) || tweens.IsTweening(lifted->gameObject())) {
        _bobTime = 0;
        if (ReducedMotion(*this)) lifted->transform().SetDrawOffset({});
        return;
    }
    _bobTime += dt;
    const float amplitude = kBobShare * kPlanetSize * lifted->transform().localScale().y;
    lifted->transform().SetDrawOffset({0, amplitude * std::sin(kTwoPi * kBobHertz * _bobTime)});
}

void BoardEffects::Update() {
    const float dt = scene().clock().deltaTime;
    GameController* gc = ContextOf(*this).level.get();

    // Pictures held a whole frame ago that no framing settled: the camera stayed as it was.
    if (!_held.empty() && scene().clock().frameCount > _heldFrame + 1) Settle();

    // The glow follows the rocket of the lifted planet, breathing slowly, and reaches sideways no further
    // than half way to its neighbours, nor past the screen's edge.
    if (SpriteRenderer* g = glow.get()) {
        Rocket* lifted = gc && gc->board ? gc->board->LiftedFrom() : nullptr;
        GameObject* o = g->gameObject();
        if (!lifted) {
            if (o->activeSelf()) o->SetActive(false);
            _glowTime = 0;
        } else {
            if (!o->activeSelf()) o->SetActive(true);
            _glowTime += dt;
            const Vec3 p = lifted->transform().drawnPosition();
            const float s = lifted->transform().lossyScale().y;
            float gap = std::numeric_limits<float>::max();
            for (const auto& t : gc->board->inPlay())
                if (Rocket* other = t.get(); other && other != lifted) {
                    const Vec3 q = other->transform().position();
                    if (std::fabs(q.y - lifted->transform().position().y) < kBodyHalfHeight * s)
                        gap = std::min(gap, std::fabs(q.x - p.x) -
                                                kBodyWidth * (s + other->transform().lossyScale().y) / 2);
                }
            float reach = std::clamp(gap / 2, 0.0f, kGlowReach * s);
            if (Camera* cam = scene().mainCamera()) {
                const Rect view = cam->WorldRect();
                const float half = kBodyWidth * s / 2;
                reach = std::max(0.0f, std::min({reach, p.x - half - view.x, view.x + view.w - p.x - half}));
            }
            o->transform().SetPosition({p.x, p.y, p.z});
            o->transform().SetLocalScale(
                {(kBodyWidth * s + 2 * reach) / (kBodyWidth + 2 * kGlowReach), s, 1});
            // It comes up in an eighth of a second, then holds: a steady sprite takes the renderer's
            // fast blend, a faded one the slow.
            g->color.a = std::min(1.0f, _glowTime / 0.12f);
        }
    }

    BobLifted(dt);
    StepGlides(dt);
    StepRims(dt);

    if (_confettiIn >= 0) {
        _confettiIn -= dt;
        if (_confettiIn < 0) EmitConfetti();
    }
    // The win's pattern in the hand: a rumble dying away with the last lift-off.
    if (_winAge >= 0) {
        _winAge += dt;
        constexpr float kBeatAt[] = {0.5f, 0.62f, 0.74f};
        while (_winBeats < 3 && _winAge >= kBeatAt[_winBeats]) {
            // With the last lift-off, the rockets left empty go too.
            if (_winBeats == 0 && gc && gc->board)
                for (const auto& t : gc->board->inPlay())
                    if (Rocket* r = t.get(); r && r->planets.empty())
                        if (auto* body = r->gameObject()->GetComponent<SpriteRenderer>())
                            _leaving.push_back({body, 0});
            haptics::LevelWon(ContextOf(*this), _winBeats++);
        }
        if (_winBeats >= 3) _winAge = -1;
    }
    StepLeaving(dt);

    if (_launches.empty() || dt <= 0) return;
    for (Launch& l : _launches) {
        const float before = l.age;
        l.age += dt;
        Vec2 engine;
        float scale = 1;
        if (!EngineOf(l.rocket.get(), engine, scale)) continue;
        // The flame lights as the last planet lands, and the first puffs with it.
        if (before < Planet::kDropSeconds && l.age >= Planet::kDropSeconds) {
            EmitLaunchSmoke(engine, scale, false);
            l.nextPuff = l.age + 0.2f;
        }
        if (!l.liftedOff && l.age >= 0.5f) {
            l.liftedOff = true;
            EmitLaunchSmoke(engine, scale, true);
            l.nextPuff = l.age + 0.05f;
        }
        // A rumble of puffs while the rocket waits, then a trail behind it for its first half second up.
        if (l.age >= Planet::kDropSeconds && l.age >= l.nextPuff && l.age < 1.1f && !ReducedMotion(*this)) {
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
