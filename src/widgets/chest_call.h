#pragma once
// The gift chest calling once its bar is full: a glow breathing behind it and, every second and a half, a
// wiggle, until it is opened or its panel goes. With less motion asked for, only the glow.

#include "engine/ui.h"

namespace vx {

class ChestCall : public ComponentOf<ChestCall> {
public:
    Ref<Image> bar;  // the gift bar's fill: full calls
    Ref<Image> glow; // behind the chest
    static constexpr float kEvery = 1.5f, kWiggle = 0.5f, kDegrees = 9;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Rest();
    float _clock = 0;
};

} // namespace vx
