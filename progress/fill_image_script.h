#pragma once
// The gift bar on the stage-completed panel.

#include "engine/ui.h"

namespace vx {

class FillImageScript : public ComponentOf<FillImageScript> {
public:
    Ref<Image> image;
    Ref<Text> fillText;
    bool _giftReset = false;

    void FillImage(float value);
};

} // namespace vx
