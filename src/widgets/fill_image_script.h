#pragma once
// The gift bar on the stage-completed panel: climbs to the gift value after a win and keeps the stored gift
// value in step with what it shows.

#include "engine/ui.h"

namespace vx {

class FillImageScript : public ComponentOf<FillImageScript> {
public:
    Ref<Image> image;
    Ref<Text> fillText;
    bool giftReset = false; // the bar reached 100 and is emptied when the panel is hidden

    // Animates the bar up to `value` percentage points; the first step runs inside the call.
    void FillImage(float value);
    void OnDisable() override;

private:
    Routine Fill(float end);
    void SetFill(float v);
};

} // namespace vx
