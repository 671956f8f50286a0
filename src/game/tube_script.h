#pragma once
// A tube (a rocket): up to four balls bottom first, its four slot objects, and its own tap handling.

#include <cstdint>
#include <vector>

#include "engine/scene.h"
#include "game/ball_script.h"

namespace vx {

class TubeScript : public ComponentOf<TubeScript> {
public:
    std::vector<Ref<BallScript>> _balls;
    std::vector<Ref<GameObject>> ballPoints;
    bool canClickable = true;
    Ref<GameObject> fireLaunchEffect;
    Ref<GameObject> rocketHead;
    int32_t myIndex = 0;

    static constexpr int kCapacity = 4;

    void SetBallPoints();
    bool IsAllSameBall() const;
    void ControlAllIsSame();
    Routine LaunchThisRocket();

    void Update() override;
    void RemapReferences(const CloneMap& map) override;

    // The ball at the top, or none.
    BallScript* TopBall() const;
    void RemoveBall(const BallScript* ball);
    int BallCount() const { return static_cast<int>(_balls.size()); }
};

} // namespace vx
