#pragma once
// Short-lived sprites: smoke, sparks, confetti. One system holds many particles and is drawn by the draw list
// like a sprite renderer per particle, in its sorting order, unrotated (a turned sprite costs many times a
// plain one in a software renderer): confetti flutters by narrowing its width instead.
//
// Particles live in world space from the moment they are emitted, so smoke stays where a rocket left it; on
// a UI object they live in canvas units about its centre and are drawn with the UI, where it is drawn.
// The system draws from its own random source, never from the game's, so that effects do not change what
// a seed deals.

#include <cstdint>
#include <vector>

#include "engine/random.h"
#include "engine/scene.h"
#include "engine/sprite.h"

namespace vx {

struct Particle {
    Vec2 position{};
    Vec2 velocity{};                        // world units a second
    Vec2 gravity{};                         // acceleration, world units a second squared
    float drag = 0;                         // velocity lost a second, as a fraction
    float life = 1;                         // seconds
    float age = 0;                          // seconds; negative: waiting to appear
    float startSize = 0.2f, endSize = 0.2f; // world units, eased out from one to the other
    float aspect = 1;                       // height over width
    float flutter = 0;                      // turns a second of the width's flutter (0: none)
    float phase = 0;                        // of the flutter, in turns
    float fadeIn = 0;                       // fraction of the life spent appearing
    float fadeOut = 0.4f;                   // fraction of the life spent fading away
    Color color = Color::White();
    uint8_t sprite = 0; // index into the system's sprites
};

class ParticleSystem : public ComponentOf<ParticleSystem> {
public:
    std::vector<Sprite> sprites;
    int sortingOrder = 0;
    std::size_t capacity = 400; // the oldest particles make way past this
    // A software renderer blends a tinted or faded sprite many times slower than a plain one. With steps,
    // each look is that many sprites of rising opacity, its colour in the art: a particle's `sprite` picks
    // the look, its fade picks the sprite, and it is drawn plain.
    int fadeSteps = 0;
    // Drawn sizes snap to a ladder of this ratio (1.12: one size in eight steps of a doubling), so that a
    // growing puff reuses a few rasters instead of needing one per pixel; 0: sizes as they are.
    float sizeLadder = 0;

    void Emit(const Particle& p);
    void Clear() { _particles.clear(); }
    std::size_t count() const { return _particles.size(); }
    const std::vector<Particle>& particles() const { return _particles; }
    // A particle's drawn size (world units, width and height) and alpha now; alpha 0 while waiting.
    static Vec2 SizeOf(const Particle& p);
    static float AlphaOf(const Particle& p);
    // What a particle is drawn with now: the sprite index, and the tint (white when the sprite has its fade).
    std::size_t SpriteOf(const Particle& p, float alpha) const;
    Color TintOf(const Particle& p, float alpha) const;
    // A drawn length in pixels on the size ladder.
    float Snap(float pixels) const;
    // Uniform in [a, b) from the system's own source.
    float Range(float a, float b) { return a + (b - a) * Unit(); }
    float Unit() { return static_cast<float>(_random.Next() >> 8) * (1.0f / 16777216.0f); }

    void Update() override;

private:
    std::vector<Particle> _particles;
    Pcg32 _random{0x5eed5eedULL};
};

} // namespace vx
