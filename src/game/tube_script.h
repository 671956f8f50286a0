#pragma once
// A rocket on the board: its planets bottom first in its four slots, the launch it flies off with, and the
// presses on it, which it hands to the board it belongs to.

#include <cstdint>
#include <vector>

#include "engine/scene.h"
#include "game/ball_script.h"

namespace vx {

class RocketBoard;

class TubeScript : public ComponentOf<TubeScript> {
public:
    std::vector<Ref<BallScript>> _balls;
    std::vector<Ref<GameObject>> ballPoints;
    bool canClickable = true;
    Ref<GameObject> fireLaunchEffect;
    Ref<GameObject> rocketHead;
    int32_t myIndex = 0;    // its place on the board
    Ref<RocketBoard> board; // where its presses go

    void SetBallPoints();
    // It completed: the flame and the head show, it takes no press, and it flies off.
    void Launch();
    Routine LaunchThisRocket();

    void Update() override;
    void RemapReferences(const CloneMap& map) override;

    // The ball at the top, or none.
    BallScript* TopBall() const;
    void RemoveBall(const BallScript* ball);
    int BallCount() const { return static_cast<int>(_balls.size()); }
};

} // namespace vx
