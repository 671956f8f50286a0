#pragma once
// A planet on the board: its kind and its look; it glides to a point when moved.

#include <vector>

#include "engine/scene.h"
#include "engine/sprite_renderer.h"
#include "puzzle/planet_kind.h"

namespace vx {

class Planet : public ComponentOf<Planet> {
public:
    PlanetKind kind = PlanetKind::BluePlanet;

    // Stops the planet's tweens and travels to the world point in 0.2 seconds: up over the rockets in the way
    // (their bodies, in the world) and down into the rocket whose slot that is.
    void Move(Vec3 targetPos, const std::vector<Rect>& rockets);
    // The same in 0.1 seconds: lifting the planet over its rocket, and putting it back.
    void LiftTo(Vec3 targetPos);

    Sprite GetSprite() const;
    void SetSprite(const Sprite& sprite);

private:
    void Glide(Vec3 target, float seconds);
};

} // namespace vx
