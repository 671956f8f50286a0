#pragma once
// Asks the store's review service for a rating prompt.

#include "engine/scene.h"

namespace vx {

class ReviewController : public ComponentOf<ReviewController> {
public:
    static ReviewController* GetInstance() { return _instance.get(); }
    static void ResetStatics() { _instance = nullptr; }
    void Awake() override;
    void Review();

private:
    static Ref<ReviewController> _instance;
};

} // namespace vx
