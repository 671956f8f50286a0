#pragma once
// The menus' moving sky and the small touches of the screens: the first screen's level, the praise word's
// pop.

#include "engine/ui.h"

namespace vx::scene {

// "LEVEL N" on the first screen: the level the PLAY button starts, in the current language.
class FirstScreenLevel : public ComponentOf<FirstScreenLevel> {
public:
    void Awake() override;
    void OnEnable() override { Write(); }

private:
    void Write();
};

// Grows an object from `from` to its own size each time it is shown.
class PopIn : public ComponentOf<PopIn> {
public:
    float from = 0.6f;
    float duration = 0.18f;
    Ease ease = Ease::OutQuad;

    void OnEnable() override;
};

// The first screen's sky, behind its title and buttons: a turning light, planets that spin, bob and pulse,
// moons trailing an orbit, and shooting stars.
void BuildMenuSky(Transform* parent, Vec2 titlePos);

} // namespace vx::scene
