#include "game/drop_path.h"

#include <algorithm>
#include <cmath>

namespace vx {

DropPath::DropPath(Vec3 from, Vec3 to, const Rect& target, const std::vector<Rect>& rockets, float clearance,
                   float arc) {
    // Over the target's mouth at the least; then over every rocket in the way whose body reaches up past the
    // height chosen so far. Rockets wholly above that height (the other row) do not bar the way.
    float cruise = std::max(from.y, target.y + target.h + clearance);
    const float left = std::min(from.x, to.x) - clearance, right = std::max(from.x, to.x) + clearance;
    for (bool raised = true; raised;) {
        raised = false;
        for (const Rect& r : rockets) {
            if (r.x > right || r.x + r.w < left) continue;
            const float top = r.y + r.h + clearance;
            if (r.y < cruise && top > cruise) {
                cruise = top;
                raised = true;
            }
        }
    }
    _cruise = cruise;
    auto add = [this](Vec3 p) {
        if (!_points.empty() && Distance(_points.back(), p) < 1e-4f) return;
        _points.push_back(p);
    };
    // A quarter turn of radius r about a centre, from angle a0 to a1 (radians), as short chords.
    auto turn = [&](float cx, float cy, float r, float a0, float a1, float z) {
        constexpr int kChords = 6;
        for (int i = 1; i <= kChords; ++i) {
            const float a = a0 + (a1 - a0) * static_cast<float>(i) / kChords;
            add({cx + r * std::cos(a), cy + r * std::sin(a), z});
        }
    };
    const float dx = to.x - from.x, side = dx < 0 ? -1.0f : 1.0f;
    // Rounded corners need room across; a fall straight down has none to round.
    const float r = std::min(std::max(arc, 0.0f), std::fabs(dx) / 2);
    constexpr float kHalfPi = 1.5707963f;
    add(from);
    if (r <= 1e-4f) {
        add({from.x, cruise, from.z});
        add({to.x, cruise, to.z});
    } else {
        // Up to the crossing's height, over the first corner (about a centre on that height, a radius
        // across), along the raised crossing, and over the second corner down onto the target's axis.
        add({from.x, cruise, from.z});
        turn(from.x + side * r, cruise, r, side > 0 ? 2 * kHalfPi : 0, kHalfPi, from.z);
        add({to.x - side * r, cruise + r, to.z});
        turn(to.x - side * r, cruise, r, kHalfPi, side > 0 ? 0 : 2 * kHalfPi, to.z);
    }
    add(to);
    _lengths.push_back(0);
    for (std::size_t i = 1; i < _points.size(); ++i)
        _lengths.push_back(_lengths.back() + Distance(_points[i - 1], _points[i]));
}

Vec3 DropPath::At(float t) const {
    if (_points.empty()) return {};
    if (t >= 1 || _points.size() == 1) return _points.back();
    if (t <= 0) return _points.front();
    const float along = t * _lengths.back();
    std::size_t i = 1;
    while (i + 1 < _points.size() && _lengths[i] < along)
        ++i;
    const float piece = _lengths[i] - _lengths[i - 1];
    const float k = piece > 0 ? (along - _lengths[i - 1]) / piece : 1.0f;
    return Lerp(_points[i - 1], _points[i], std::clamp(k, 0.0f, 1.0f));
}

} // namespace vx
