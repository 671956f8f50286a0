#pragma once
// Shrinks its panel to the screen's safe area, the part that notches and rounded corners leave free, each
// time the panel is created or shown again, and when the screen changes under it (a window resized).

#include "engine/ui.h"

namespace vx {

class ScreenSafeAreaScaler : public ComponentOf<ScreenSafeAreaScaler> {
public:
    Ref<RectTransform> Panel;
    Rect LastSafeArea{0, 0, 0, 0}; // screen pixels from the bottom left

    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override { Refresh(); }

    void Refresh();

private:
    void ApplySafeArea(Rect r);
    void ChangeElementPos();
    Rect SafeAreaFromBottom() const;
};

} // namespace vx
