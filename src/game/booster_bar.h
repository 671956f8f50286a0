#pragma once
// The game screen's bottom bar: its boosters side by side and centred, those that give time hidden on a
// relaxed level (it has no clock), and the lights under a button kept under it wherever it goes.

#include <cstdint>
#include <vector>

#include "engine/ui.h"
#include "game/boosters.h"

namespace vx {

class BoosterBar : public ComponentOf<BoosterBar> {
public:
    struct Slot {
        BoosterId id;
        Ref<RectTransform> button;
    };
    std::vector<Slot> slots; // in the table's order
    struct Light {
        Ref<RectTransform> light;
        Ref<RectTransform> button;
    };
    std::vector<Light> lights;
    float width = 1000;     // canvas units the bar spreads its boosters over
    float maxSpacing = 250; // between the centres of neighbours

    // Where the i-th of n boosters shown stands, from the bar's middle.
    static float PlaceOf(std::size_t i, std::size_t n, float width, float maxSpacing);

    void Start() override { LateUpdate(); }
    void LateUpdate() override;

private:
    uint64_t _shown = ~uint64_t{0};
};

} // namespace vx
