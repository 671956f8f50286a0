/*
 * Keeps a level from 0 to 100 and shows it as a fill and a knob. Dragging and stepping both go
 * through Set, which clamps, redraws through Show and tells the listener.
 */
#include "widgets/level_slider.h"

#include <algorithm>
#include <cmath>

namespace vx {

// Does not call `changed`, so a level can be displayed without being reported as the player's
// choice.
void LevelSlider::Show(int level) {
    _level = std::clamp(level, 0, 100);
    const float at = static_cast<float>(_level) / 100;
    Image* f = fill.get();
    if (f) f->fillAmount = at;
    if (RectTransform* k = knob.get(); k && f)
        if (RectTransform* track = f->gameObject()->rect()) {
            const float w = track->size().x;
            const Vec2 centre = track->anchoredPosition();
            // On a track 200 wide centred at 0, level 25 puts the knob at 0 - 100 + 50 = -50.
            k->SetAnchoredPosition({centre.x - w / 2 + at * w, centre.y});
        }
}

void LevelSlider::Set(int level, bool done) {
    // Clamped before the comparison, so pulling on past an end does not count as a move.
    level = std::clamp(level, 0, 100);
    const bool moved = level != _level;
    Show(level);
    if ((moved || done) && changed) changed(_level, done);
}

void LevelSlider::Step(int steps) {
    // From wherever it stands to the next multiple of the step that way: 37 goes to 40 or 30.
    const int from = _level;
    // Rounding down before going up, and up before going down, makes a first partial step: with a
    // step of 10, 37 gives (3 + 1) * 10 = 40 or (4 - 1) * 10 = 30. Set clamps what passes an end.
    const int to = steps > 0 ? (from / step + steps) * step : ((from + step - 1) / step + steps) * step;
    Set(to, true);
}

int LevelSlider::LevelAt(float screenX) const {
    Canvas* canvas = scene().canvas();
    Image* f = fill.get();
    RectTransform* track = f ? f->gameObject()->rect() : nullptr;
    if (!canvas || !track) return _level;
    const Rect r = canvas->ScreenRect(*track);
    // Without a width there is nothing to divide by, so the level stays.
    if (r.w <= 0) return _level;
    return static_cast<int>(std::lround(std::clamp((screenX - r.x) / r.w, 0.0f, 1.0f) * 100));
}

void LevelSlider::Update() {
    Scene& s = scene();
    Input& in = s.input();
    auto* button = gameObject()->GetComponent<Button>();
    // The press must hit this very button; one that lands on another control starts no drag.
    if (in.pointerDown && !_dragging && button && button->IsClickable() &&
        RaycastUi(s, in.downPosition).button == button) {
        _dragging = true;
        Set(LevelAt(in.downPosition.x), false);
    }
    if (!_dragging) return;
    if (in.pointerHeld) {
        // Only x is read and no hit test is made, so the drag goes on when the finger slides off
        // the track.
        Set(LevelAt(in.position.x), false);
        return;
    }
    _dragging = false;
    // The release is reported with `done` even if the level did not move.
    Set(LevelAt(in.position.x), true);
}

} // namespace vx
