#include "game/drop_path.h"

#include <algorithm>
#include <cmath>

namespace vx {

DropPath::DropPath(Vec3 from, Vec3 to, const Rect& target, const std::vector<Rect>& rockets,
                   float clearance) {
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
    add(from);
    add({from.x, cruise, from.z});
    add({to.x, cruise, to.z});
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
