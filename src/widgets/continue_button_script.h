#pragma once
// Keeps a panel's continue button hidden for its first 2 seconds on screen, so that the offers are seen
// first.

#include "engine/scene.h"

namespace vx {

class ContinueButtonScript : public ComponentOf<ContinueButtonScript> {
public:
    Ref<GameObject> continueButton;

    void OnEnable() override;

private:
    Routine RevealLate();
};

} // namespace vx
