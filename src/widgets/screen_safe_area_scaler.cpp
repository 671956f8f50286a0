/*
 * Fits a panel to the safe area by turning pixel edges into anchor fractions of the screen.
 * Refresh acts only when the area differs from the last one handled. Awake sets the panel first,
 * because Refresh writes through it.
 */
#include "widgets/screen_safe_area_scaler.h"

#include "platform/log.h"

namespace vx {

void ScreenSafeAreaScaler::Awake() {
    Panel = gameObject()->rect();
    Refresh();
    ChangeElementPos();
}

void ScreenSafeAreaScaler::OnEnable() {
    Refresh();
}

Rect ScreenSafeAreaScaler::SafeAreaFromBottom() const {
    // The scene keeps the safe area from the top left, as windows do.
    const ScreenInfo& s = scene().screen();
    // Height 2400 with a safe area at y 100, 2250 high, gives a bottom inset of 50.
    return {s.safeArea.x, static_cast<float>(s.height) - (s.safeArea.y + s.safeArea.h), s.safeArea.w,
            s.safeArea.h};
}

void ScreenSafeAreaScaler::Refresh() {
    Rect r = SafeAreaFromBottom();
    if (r.x != LastSafeArea.x || r.y != LastSafeArea.y || r.w != LastSafeArea.w || r.h != LastSafeArea.h)
        ApplySafeArea(r);
}

void ScreenSafeAreaScaler::ApplySafeArea(Rect r) {
    // Kept before the checks, so a failure warns once per changed area, not every frame.
    LastSafeArea = r;
    RectTransform* panel = Panel.get();
    const ScreenInfo& s = scene().screen();
    if (!panel || s.width <= 0 || s.height <= 0) {
        Log::Warning("safe area: " + gameObject()->name() + " has no panel or the screen has no size");
        return;
    }
    auto w = static_cast<float>(s.width), h = static_cast<float>(s.height);
    panel->SetAnchors({r.x / w, r.y / h}, {(r.x + r.w) / w, (r.y + r.h) / h});
}

// Shifts add to current positions, so a second call would move the items again; only Awake calls
// this. Without a bottom inset nothing moves.
void ScreenSafeAreaScaler::ChangeElementPos() {
    if (gameObject()->name() != "ExerciseMenuUI" || SafeAreaFromBottom().y <= 0) return;
    Transform* items = &transform();
    for (int depth = 0; depth < 3; ++depth) {
        if (items->childCount() == 0) {
            Log::Warning("safe area: ExerciseMenuUI lacks its item list");
            return;
        }
        items = items->GetChild(0);
    }
    for (std::size_t i = 0; i < 5 && i < items->childCount(); ++i) {
        Transform* item = items->GetChild(i);
        Vec3 p = item->localPosition();
        item->SetLocalPosition({p.x, p.y + (i == 0 ? 70.0f : 90.0f), 0});
    }
}

} // namespace vx
