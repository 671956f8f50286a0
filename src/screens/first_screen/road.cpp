/*
 * Lays out the first screen's road as a path picture, dots and numbered stones along one arch, and
 * hands the dots and stones to the RoadOfLevels component by index.
 */
#include "screens/first_screen/road.h"

#include "game/road_of_levels.h"
#include "screens/ui_kit.h"

namespace vx {

using namespace kit;

RoadOfLevels* BuildRoadOfLevels(Transform* area) {
    GameObject* road = MakeNode(area, "RoadOfLevels", {0.5f, 0}, {0, 900}, {1000, 200});
    auto* component = road->AddComponent<RoadOfLevels>();
    // Stones stand 150 apart from x -450: stone 0 at y 10 - 40 = -30, stone 3 at x 0 on the top, y
    // 10.
    constexpr float kStep = 150;
    // The arch the road's art draws: y = 10 - 40 (x / 450)^2 about the road's middle.
    auto place = [](float x) { return Vec2{x, 10 - 40 * (x / 450) * (x / 450)}; };
    MakeImage(&road->transform(), "RoadPath", "road/path", kCentre, {0, 0}, {1040, 220});
    // One dot fewer than stones, each halfway between two: dot 0 at x -375.
    for (int i = 0; i < RoadOfLevels::kStones - 1; ++i)
        component->dots[static_cast<std::size_t>(i)] =
            MakeImage(&road->transform(), "RoadDot", "road/dot", kCentre,
                      place(-450 + kStep * (static_cast<float>(i) + 0.5f)), {20, 20});
    for (int i = 0; i < RoadOfLevels::kStones; ++i) {
        Image* face = MakeImage(&road->transform(), "RoadStone" + std::to_string(i), "road/ahead", kCentre,
                                place(-450 + kStep * static_cast<float>(i)), {96, 96});
        // A child of its stone, so it moves with it.
        Text* number = MakeText(&face->transform(), "RoadStoneNumber" + std::to_string(i), "", kCentre,
                                {0, 4}, {120, 70}, 40);
        component->stones[static_cast<std::size_t>(i)] = {face, number};
    }
    return component;
}

} // namespace vx
