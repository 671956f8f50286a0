#pragma once
// The first screen's moving sky and its level label.

#include "engine/ui.h"

namespace vx {

// "LEVEL N" on the first screen: the level the PLAY button starts, in the current language.
class FirstScreenLevel : public ComponentOf<FirstScreenLevel> {
public:
    void Awake() override;
    void OnEnable() override { Write(); }

private:
    void Write();
};

// The first screen's sky, behind its title and buttons: a turning light, planets that spin, bob and pulse,
// moons trailing an orbit, and shooting stars.
void BuildMenuSky(Transform* parent, Vec2 titlePos);

} // namespace vx
