#pragma once
// The first screen's road of levels: the last few levels won, the one PLAY starts and the next few, as
// stones along a path. It follows the level each time the first screen shows.

#include <array>
#include <cstdint>

#include "engine/ui.h"

namespace vx {

class RoadOfLevels : public ComponentOf<RoadOfLevels> {
public:
    static constexpr int kStones = 7;
    // Levels won shown before the one to play, once there are that many.
    static constexpr int kWonShown = 3;
    struct Stone {
        Ref<Image> face;
        Ref<Text> number;
    };
    // Set with the scene, left to right; and the dot on the road after each stone but the last.
    std::array<Stone, kStones> stones;
    std::array<Ref<Image>, kStones - 1> dots;

    void OnEnable() override { Refresh(); }
    void Update() override;
    void Refresh();
    // The level on the first stone when the player is to play `level`.
    static int32_t FirstShown(int32_t level);

private:
    int32_t _shown = 0; // the level to play the stones show
    float _time = 0;
};

} // namespace vx
