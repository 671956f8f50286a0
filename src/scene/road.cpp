#include "game/road_of_levels.h"
#include "scene/reach.h"

namespace vx::scene {

void BuildRoadOfLevels(SceneContext&, Transform* area) {
    // A gentle arch over the level label, the stone to play at its top in the middle, clear of the label
    // below and of the sky's planets above and to the right.
    GameObject* road = MakeNode(area, "RoadOfLevels", {0.5f, 0}, {0, 830}, {1000, 200});
    auto* component = road->AddComponent<RoadOfLevels>();
    constexpr float kStep = 150;
    auto place = [](float x) { return Vec2{x, 10 - 40 * (x / 450) * (x / 450)}; };
    MakeImage(&road->transform(), "RoadPath", "road/path", {0.5f, 0.5f}, {0, 0}, {1040, 220});
    for (int i = 0; i < RoadOfLevels::kStones - 1; ++i) {
        const Vec2 at = place(-450 + kStep * (static_cast<float>(i) + 0.5f));
        component->dots[static_cast<std::size_t>(i)] =
            MakeImage(&road->transform(), "RoadDot", "road/dot", {0.5f, 0.5f}, at, {20, 20});
    }
    for (int i = 0; i < RoadOfLevels::kStones; ++i) {
        const Vec2 at = place(-450 + kStep * static_cast<float>(i));
        Image* face = MakeImage(&road->transform(), "RoadStone" + std::to_string(i), "road/ahead", {0.5f, 0.5f},
                                at, {104, 104});
        Text* number = MakeText(&face->transform(), "RoadStoneNumber" + std::to_string(i), "", {0.5f, 0.5f},
                                {0, 4}, {120, 70}, 40);
        component->stones[static_cast<std::size_t>(i)] = {face, number};
    }
}

} // namespace vx::scene
