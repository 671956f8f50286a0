#pragma once
// What the board shows beyond its rules: the glow under a lifted planet's rocket, the shake of a rocket
// that refuses a planet, the smoke and sparks of a launch, and the confetti of a won level. None of it
// changes the game; it only reads the level controller and draws.

#include <vector>

#include "engine/particles.h"
#include "engine/sprite_renderer.h"

namespace vx {

class Rocket;

class BoardEffects : public ComponentOf<BoardEffects> {
public:
    Ref<ParticleSystem> smoke;    // behind the rockets
    Ref<ParticleSystem> sparks;   // before them
    Ref<ParticleSystem> confetti; // over the whole board: a ribbon sprite, then a round one
    Ref<SpriteRenderer> glow;     // a soft light behind the rocket of the lifted planet

    // The looks of the sparks (three core colours) and of the confetti (seven colours, as ribbons and then
    // as rounds).
    static constexpr int kSparkLooks = 3, kConfettiColours = 7;
    static constexpr float kShakeSeconds = 0.25f;
    static constexpr float kConfettiDelay = 0.5f; // after the last launch: as the last rocket lifts off

    void Awake() override;
    void Update() override;

    // A rocket just completed: it rests 0.5 s with its flame on, then flies off.
    void RocketLaunched(Rocket& tube);
    // A planet could not land on this rocket: it shakes from side to side, a few pixels, and settles where
    // it was.
    static void Shake(GameObject* rocket);
    // Smoke and sparks at a rocket's engine: the puffs of the wait, or the burst of lift-off.
    void EmitLaunchSmoke(Vec2 engine, float scale, bool liftOff);
    void EmitConfetti();

private:
    struct Launch {
        Ref<GameObject> rocket;
        float age = 0;
        float nextPuff = 0;
        bool liftedOff = false;
    };
    std::vector<Launch> _launches;
    float _confettiIn = -1; // seconds until the confetti falls; negative: none coming
    float _glowTime = 0;
};

} // namespace vx
