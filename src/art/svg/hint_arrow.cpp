#include "art/svg/hint_arrow.h"

#include "art/svg/svg_builder.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace vx::art {
namespace {

constexpr float kUnit = 100; // picture units a world unit
constexpr float kMargin = 0.14f;
constexpr float kHeadLength = 0.34f, kHeadWidth = 0.34f;
constexpr float kLine = 0.09f, kEdge = 0.05f; // the amber line and the dark edge on each side of it
const Color kAmber = Rgb(0xf3c151);
const Color kEdgeColour = Rgb(0x5a3506); // a deep shade of the amber: it reads on a white rocket

struct Point {
    float x = 0, y = 0;
};

// The curve from the start (0, 0) to the end, bowing upward (to the right when the end is straight above
// or below), and the arrowhead's three corners.
struct Geometry {
    Point end, control;
    std::array<Point, 3> head; // tip, then the two barbs
    Point lineEnd;             // where the line stops, under the head
};

Geometry GeometryFor(int dx16, int dy16) {
    Geometry g;
    dx16 = std::clamp(dx16, -kHintArrowReach, kHintArrowReach);
    dy16 = std::clamp(dy16, -kHintArrowReach, kHintArrowReach);
    g.end = {static_cast<float>(dx16) / 16, static_cast<float>(dy16) / 16};
    float length = std::hypot(g.end.x, g.end.y);
    if (length < 0.25f) { // a rocket onto itself draws nothing useful: a short hop to the right instead
        g.end = {0.5f, 0};
        length = 0.5f;
    }
    Point normal{-g.end.y / length, g.end.x / length};
    if (normal.y < 0 || (normal.y == 0 && normal.x < 0)) normal = {-normal.x, -normal.y};
    // The curve's highest point lies half the control's distance from the chord.
    const float rise = std::clamp(0.22f * length + 0.35f, 0.45f, 1.2f);
    g.control = {g.end.x / 2 + normal.x * 2 * rise, g.end.y / 2 + normal.y * 2 * rise};
    const float tx = g.end.x - g.control.x, ty = g.end.y - g.control.y;
    const float tl = std::max(std::hypot(tx, ty), 1e-4f);
    const Point along{tx / tl, ty / tl}, across{-ty / tl, tx / tl};
    const Point base{g.end.x - along.x * kHeadLength, g.end.y - along.y * kHeadLength};
    g.head = {g.end,
              {base.x + across.x * kHeadWidth / 2, base.y + across.y * kHeadWidth / 2},
              {base.x - across.x * kHeadWidth / 2, base.y - across.y * kHeadWidth / 2}};
    g.lineEnd = {g.end.x - along.x * kHeadLength * 0.6f, g.end.y - along.y * kHeadLength * 0.6f};
    return g;
}

Point OnCurve(const Geometry& g, float t) {
    const float u = 1 - t;
    return {2 * u * t * g.control.x + t * t * g.lineEnd.x, 2 * u * t * g.control.y + t * t * g.lineEnd.y};
}

HintArrowBox BoxOf(const Geometry& g) {
    float left = -0.12f, right = 0.12f, bottom = -0.12f, top = 0.12f; // the start's dot
    auto take = [&](Point p) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        bottom = std::min(bottom, p.y);
        top = std::max(top, p.y);
    };
    for (int i = 0; i <= 32; ++i)
        take(OnCurve(g, static_cast<float>(i) / 32));
    for (const Point& p : g.head)
        take(p);
    return {left - kMargin, bottom - kMargin, right - left + 2 * kMargin, top - bottom + 2 * kMargin};
}

bool ParseSigned(std::string_view text, int& out) {
    if (text.empty() || text.size() > 5) return false;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end;
}

} // namespace

HintArrowBox HintArrowBoxFor(int dx16, int dy16) {
    return BoxOf(GeometryFor(dx16, dy16));
}

std::string HintArrowKey(int dx16, int dy16) {
    dx16 = std::clamp(dx16, -kHintArrowReach, kHintArrowReach);
    dy16 = std::clamp(dy16, -kHintArrowReach, kHintArrowReach);
    return "hint_arrow/" + std::to_string(dx16) + "/" + std::to_string(dy16);
}

std::string HintArrowSvgForKey(std::string_view key) {
    constexpr std::string_view kPrefix = "hint_arrow/";
    if (key.substr(0, kPrefix.size()) != kPrefix) return {};
    const std::string_view rest = key.substr(kPrefix.size());
    const std::size_t slash = rest.find('/');
    int dx16 = 0, dy16 = 0;
    if (slash == std::string_view::npos || !ParseSigned(rest.substr(0, slash), dx16) ||
        !ParseSigned(rest.substr(slash + 1), dy16) || std::abs(dx16) > kHintArrowReach ||
        std::abs(dy16) > kHintArrowReach)
        return {};
    const Geometry g = GeometryFor(dx16, dy16);
    const HintArrowBox box = BoxOf(g);
    SvgBuilder b(box.width * kUnit, box.height * kUnit);
    // World units, y up, to the picture's, y down.
    auto X = [&](float x) { return (x - box.left) * kUnit; };
    auto Y = [&](float y) { return (box.bottom + box.height - y) * kUnit; };
    PathData curve;
    curve.M(X(0), Y(0)).Q(X(g.control.x), Y(g.control.y), X(g.lineEnd.x), Y(g.lineEnd.y));
    PathData head;
    head.Poly(
        {X(g.head[0].x), Y(g.head[0].y), X(g.head[1].x), Y(g.head[1].y), X(g.head[2].x), Y(g.head[2].y)});
    // The dark edge first, then the amber over it: one outline around line, head and the start's dot.
    const float edge = (kLine + 2 * kEdge) * kUnit;
    b.Path(curve, Paint::Stroke(kEdgeColour, edge));
    b.Path(head, Paint::Fill(kEdgeColour).WithStroke(kEdgeColour, 2 * kEdge * kUnit + 6));
    b.Circle(X(0), Y(0), (0.1f + kEdge) * kUnit, Paint::Fill(kEdgeColour));
    b.Path(curve, Paint::Stroke(kAmber, kLine * kUnit));
    b.Path(head, Paint::Fill(kAmber).WithStroke(kAmber, 6));
    b.Circle(X(0), Y(0), 0.1f * kUnit, Paint::Fill(kAmber));
    return b.Finish();
}

} // namespace vx::art
