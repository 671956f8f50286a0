/*
 * Update ages, moves and removes the particles; size, alpha, sprite and tint are worked out on
 * request from a particle's current state. Pass AlphaOf's result to SpriteOf and TintOf, so that
 * both follow the same fade.
 */
#include "engine/particles.h"

#include <algorithm>
#include <cmath>

namespace vx {

void ParticleSystem::Emit(const Particle& p) {
    // Without this the erase below would run on an empty vector.
    if (capacity == 0) return;
    if (_particles.size() >= capacity) _particles.erase(_particles.begin());
    _particles.push_back(p);
}

Vec2 ParticleSystem::SizeOf(const Particle& p) {
    // A life of zero counts as finished, which avoids dividing by it.
    const float t = p.life > 0 ? std::clamp(p.age / p.life, 0.0f, 1.0f) : 1.0f;
    const float w = Lerp(p.startSize, p.endSize, Evaluate(Ease::OutQuad, t));
    float flutter = 1;
    if (p.flutter != 0) flutter = std::fabs(std::cos(6.2831853f * (p.phase + p.flutter * p.age)));
    return {w * std::max(flutter, 0.15f), w * p.aspect};
}

float ParticleSystem::AlphaOf(const Particle& p) {
    if (p.age < 0 || p.life <= 0) return 0;
    const float t = std::clamp(p.age / p.life, 0.0f, 1.0f);
    float a = 1;
    if (p.fadeIn > 0 && t < p.fadeIn) a = t / p.fadeIn;
    // Where the two fades overlap, the lower alpha wins.
    if (p.fadeOut > 0 && t > 1 - p.fadeOut) a = std::min(a, (1 - t) / p.fadeOut);
    return p.color.a * std::clamp(a, 0.0f, 1.0f);
}

std::size_t ParticleSystem::SpriteOf(const Particle& p, float alpha) const {
    if (fadeSteps <= 0) return p.sprite;
    // With 4 steps, alpha 0.5 gives step 2, so look 1 uses sprite 5. The small subtraction keeps
    // rounding noise from reaching the next step.
    const int step = std::clamp(static_cast<int>(std::ceil(alpha * fadeSteps - 0.001f)), 1, fadeSteps);
    return static_cast<std::size_t>(p.sprite) * static_cast<std::size_t>(fadeSteps) +
           static_cast<std::size_t>(step - 1);
}

Color ParticleSystem::TintOf(const Particle& p, float alpha) const {
    if (fadeSteps > 0) return Color::White();
    Color c = p.color;
    c.a = alpha;
    return c;
}

float ParticleSystem::Snap(float pixels) const {
    if (sizeLadder <= 1 || pixels <= 1) return pixels;
    const float k = std::log(sizeLadder);
    // Rounds in logarithms: on a ladder of 2, 6 pixels become 8.
    return std::exp(std::round(std::log(pixels) / k) * k);
}

void ParticleSystem::Update() {
    if (_particles.empty()) return;
    const float dt = scene().clock().deltaTime;
    if (dt <= 0) return;
    for (Particle& p : _particles) {
        p.age += dt;
        if (p.age <= 0) continue;
        // Stops at zero, so strong drag over a long frame halts a particle instead of reversing
        // it.
        const float keep = std::max(0.0f, 1 - p.drag * dt);
        p.velocity = (p.velocity + p.gravity * dt) * keep;
        p.position = p.position + p.velocity * dt;
    }
    _particles.erase(std::remove_if(_particles.begin(), _particles.end(),
                                    [](const Particle& p) { return p.age >= p.life; }),
                     _particles.end());
}

} // namespace vx
