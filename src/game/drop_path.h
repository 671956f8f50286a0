#pragma once
// The way a dropped planet travels: up over the rockets in its way, across, and down into its target
// through the mouth, rather than straight through whatever stands between.

#include <vector>

#include "engine/math.h"

namespace vx {

class DropPath {
public:
    DropPath() = default;
    // From `from` to `to` (a slot of the target rocket, whose body is `target`), clearing the tops of the
    // `rockets` (world rectangles) that stand across the way by `clearance`. With an `arc`, its two corners
    // are rounded with that radius, the crossing raised by as much, so that the curve stays above the square
    // path wherever it leaves the straight fall into the target.
    DropPath(Vec3 from, Vec3 to, const Rect& target, const std::vector<Rect>& rockets, float clearance,
             float arc = 0);

    // The point a fraction `t` of the way along (by length): `from` at 0, `to` exactly at 1.
    Vec3 At(float t) const;
    const std::vector<Vec3>& points() const { return _points; }
    // The height the planet's fall into the target starts from (the crossing, without the arc).
    float cruise() const { return _cruise; }

private:
    std::vector<Vec3> _points;
    std::vector<float> _lengths; // running length at each point
    float _cruise = 0;
};

} // namespace vx
