#pragma once
// What the board shows beyond its rules: the glow under a lifted planet's rocket and the planet's bob, the
// shake and red rim of a rocket that refuses a planet, the puff of a landing, the smoke and sparks of a
// launch, the board gliding into a new framing, and the confetti of a won level. None of it changes the
// game; it only reads the level controller and draws. With less motion asked for (the settings' switch), it
// keeps to what tells the player something: the glow, the rim, no shaking, nothing flying.

#include <cstdint>
#include <vector>

#include "engine/particles.h"
#include "engine/sprite_renderer.h"

namespace vx {

class Planet;
class Rocket;

class BoardEffects : public ComponentOf<BoardEffects> {
public:
    Ref<ParticleSystem> smoke;    // behind the rockets
    Ref<ParticleSystem> sparks;   // before them
    Ref<ParticleSystem> dust;     // a landing's puff, before the planets
    Ref<ParticleSystem> confetti; // over the whole board: a ribbon sprite, then a round one
    Ref<SpriteRenderer> glow;     // a soft light behind the rocket of the lifted planet

    // The looks of the sparks (three core colours) and of the confetti (seven colours, as ribbons and then
    // as rounds).
    static constexpr int kSparkLooks = 3, kConfettiColours = 7;
    static constexpr float kShakeSeconds = 0.25f;
    static constexpr float kConfettiDelay = 0.5f; // after the last launch: as the last rocket lifts off
    static constexpr int kConfettiPieces = 180;
    // A refused planet's rocket shakes this far either way (canvas units, so the same on every screen), and
    // its rim shows red this long.
    static constexpr float kRefusalShake = 14, kRimSeconds = 0.45f;
    // The lifted planet bobs by this share of its size, this many times a second.
    static constexpr float kBobShare = 0.03f, kBobHertz = 1.2f;
    // A board framed anew (the extra rocket, the dead-end notice) glides from its old picture this long.
    static constexpr float kSettleSeconds = 0.3f;
    // When a level is won, the rockets left empty fade away this long, from the last one's lift-off.
    static constexpr float kLeaveSeconds = 0.45f;

    void Awake() override;
    void Update() override;

    // A rocket just completed: it rests 0.5 s with its flame on, then flies off.
    void RocketLaunched(Rocket& tube);
    // A planet could not land on this rocket: it shakes from side to side and settles where it was, its rim
    // red for a moment.
    void Refused(Rocket& rocket);
    // A side to side shake of `amplitude` world units, dying away; it ends exactly where the rocket would
    // have been.
    static void Shake(GameObject* rocket, float amplitude);
    // Smoke and sparks at a rocket's engine: the puffs of the wait, or the burst of lift-off.
    void EmitLaunchSmoke(Vec2 engine, float scale, bool liftOff);
    // A planet struck its slot: a puff either side of the point where it landed.
    void EmitLandingPuff(Vec2 at, float scale);
    void EmitConfetti();

    // The rockets are about to move or to be framed anew: their pictures stay where they are drawn now and
    // glide to their new places. A rocket held from a point of its own (the extra rocket, from its booster)
    // grows from `fromShare` of its size there.
    void HoldPictures(const std::vector<Rocket*>& rockets);
    void HoldPictureAt(Rocket& rocket, Vec2 fromScreen, float fromShare);
    // Turns the held pictures into glides under the camera as it is now (the framing calls it once it has
    // framed the board; otherwise the next frame does).
    void Settle();

private:
    struct Launch {
        Ref<GameObject> rocket;
        float age = 0;
        float nextPuff = 0;
        bool liftedOff = false;
    };
    struct Held {
        Ref<GameObject> rocket;
        Vec2 screen;        // where its centre was drawn
        float pixels = 0;   // how many screen pixels one of its own units was drawn at
        bool share = false; // `pixels` is a share of its size now, not a size
    };
    struct Glide {
        Ref<GameObject> rocket;
        Vec2 offset, stretch;
        float age = 0;
        bool smoke = false; // puffs under it as it comes
        float nextPuff = 0;
    };
    struct Rim {
        Ref<SpriteRenderer> rim;
        float age = 0;
    };
    // A rocket left empty when the level is won, rising a little as it fades away.
    struct Leaving {
        Ref<SpriteRenderer> body;
        float age = 0;
    };
    void StepLeaving(float dt);
    void BobLifted(float dt);
    void StepGlides(float dt);
    void StepRims(float dt);

    std::vector<Launch> _launches;
    std::vector<Held> _held;
    uint64_t _heldFrame = 0; // the frame the pictures were held in
    std::vector<Glide> _glides;
    std::vector<Rim> _rims;
    std::vector<Leaving> _leaving;
    Ref<Planet> _bobbing;
    float _bobTime = 0;
    float _confettiIn = -1; // seconds until the confetti falls; negative: none coming
    float _winAge = -1;     // seconds since the winning move; negative: no win under way
    int _winBeats = 0;      // of the win's haptic pattern, played
    float _glowTime = 0;
};

} // namespace vx
