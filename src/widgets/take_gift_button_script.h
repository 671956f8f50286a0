#pragma once
// The take-gift button's pulse while it is shown; hidden, it rests at its own size.

#include "engine/scene.h"

namespace vx {

class TakeGiftButtonScript : public ComponentOf<TakeGiftButtonScript> {
public:
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace vx
