#pragma once
// A rocket on the board: its planets bottom first in its four slots, the launch it flies off with, and the
// presses on it, which it hands to the board it belongs to.

#include <cstdint>
#include <vector>

#include "engine/scene.h"
#include "engine/sprite_renderer.h"
#include "game/planet.h"

namespace vx {

class RocketBoard;

class Rocket : public ComponentOf<Rocket> {
public:
    std::vector<Ref<Planet>> planets;
    std::vector<Ref<GameObject>> slots;
    bool pressable = true;
    Ref<GameObject> flame;
    Ref<GameObject> head;
    Ref<SpriteRenderer> rim; // its outline in red, shown a moment when it refuses a planet
    int32_t place = 0;       // its place on the board
    Ref<RocketBoard> board;  // where its presses go

    void FindSlots();
    // It completed: the flame and the head show, it takes no press, and it flies off. The picture waits for
    // the last planet: the cone closes over it as it lands, the flame lighting with it.
    void Launch();
    Routine FlyOff();
    void CloseOverLastPlanet();

    void Update() override;
    void RemapReferences(const CloneMap& map) override;

    // The planet at the top, or none.
    Planet* TopPlanet() const;
    void RemovePlanet(const Planet* planet);
    int PlanetCount() const { return static_cast<int>(planets.size()); }
};

} // namespace vx
