#pragma once
// A planet on the board: its kind and its look; it glides to a point when moved, and lands with weight.

#include <vector>

#include "engine/scene.h"
#include "engine/sprite_renderer.h"
#include "puzzle/planet_kind.h"

namespace vx {

class Planet : public ComponentOf<Planet> {
public:
    PlanetKind kind = PlanetKind::BluePlanet;

    // A drop takes this long, and a lift (or putting a lifted planet back) half of it.
    static constexpr float kDropSeconds = 0.2f, kLiftSeconds = 0.1f;

    // Stops the planet's tweens and travels to the world point in 0.2 seconds: up over the rockets in the way
    // (their bodies, in the world) along a curve, and down into the rocket whose slot that is, where it lands
    // with a small squash. Give it its new parent first: its way is kept in that parent's space, so that it
    // arrives in its slot even if the rocket moves meanwhile.
    void Move(Vec3 targetPos, const std::vector<Rect>& rockets);
    // The same in 0.1 seconds: lifting the planet over its rocket, and putting it back.
    void LiftTo(Vec3 targetPos);
    // The planet stands in its slot already (undo put it there at once): its picture flies there from `from`
    // along a drop's curve, in a drop's time.
    void FlyInFrom(Vec3 from, const std::vector<Rect>& rockets);

    Sprite GetSprite() const;
    void SetSprite(const Sprite& sprite);

private:
    void Glide(Vec3 target, float seconds);
    // Back to the picture of where it stands: no squash, no offset.
    void ClearPicture();
    void Land();
};

} // namespace vx
