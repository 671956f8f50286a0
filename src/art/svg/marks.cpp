/*
 * Turns a kind number into colours and vector shapes and appends them to the SvgBuilder a caller
 * passes in. The path functions are plain geometry with y growing downwards; the drawing functions
 * pair such paths with paints. DrawMark opens a group that maps a box of +-100 onto the wanted
 * centre and radius, then lets one small Mark function draw in that box. Later shapes cover
 * earlier ones, so a ball needs Sphere first, then its decoration, then SphereShade and Gloss.
 */
#include "art/svg/marks.h"

#include <cmath>

namespace vx::art {

namespace {

constexpr float kPi = 3.14159265358979f;

// Brings an angle into [0, 2 pi). The upward loop runs first because a tiny negative angle plus 2
// pi can round to 2 pi itself, which the second loop then takes to 0.
float Wrap(float a) {
    while (a < 0.0f)
        a += 2.0f * kPi;
    while (a >= 2.0f * kPi)
        a -= 2.0f * kPi;
    return a;
}

// Appends an arc of circle (cx, cy, r) from `from` to `to`, going the way that passes the angle `via`
// (radians, y down).
void ArcVia(PathData& p, float cx, float cy, float r, float fromX, float fromY, float toX, float toY,
            float via) {
    float a0 = std::atan2(fromY - cy, fromX - cx);
    float a1 = std::atan2(toY - cy, toX - cx);
    float span = Wrap(a1 - a0); // going with increasing angle (sweep 1 in SVG, y down)
    float toVia = Wrap(via - a0);
    // Forward is right if `via` is met before the end. From 0 to 90 degrees via 180, span is 90
    // and toVia 180, so the arc runs backwards over 270 degrees and needs the large-arc flag.
    bool sweep = toVia < span;
    float extent = sweep ? span : 2.0f * kPi - span;
    p.A(r, r, 0, extent > kPi, sweep, toX, toY);
}

} // namespace

// Rows are indexed by the same number as MarkKind and must keep its order: kind 5 is both
// kMarkSpiral and the blue-to-green body. A kind out of range gets row 0.
KindHue HueOf(int kind) {
    static const KindHue kHues[kKindCount] = {
        {Rgb(0x3b5cf2), Rgb(0x3b5cf2)}, // BluePlanet: deep blue
        {Rgb(0x42c4ff), Rgb(0x42c4ff)}, // BluePlanet2: sky blue
        {Rgb(0x12b5a3), Rgb(0x12b5a3)}, // BluePlanet3: teal
        {Rgb(0x39bf4c), Rgb(0x39bf4c)}, // GreenPlanet: green
        {Rgb(0xb6e42c), Rgb(0xb6e42c)}, // GreenPlanet2: lime
        {Rgb(0x2e86f0), Rgb(0x2fd39a)}, // MixedPlanet: blue to green
        {Rgb(0xff5aae), Rgb(0x8a5cff)}, // MixedPlanet2: pink to violet
        {Rgb(0xff8a1c), Rgb(0xff8a1c)}, // OrangePlanet
        {Rgb(0xff85c6), Rgb(0xff85c6)}, // PinkPlanet
        {Rgb(0x9150ee), Rgb(0x9150ee)}, // PurplePlanet
        {Rgb(0xf23d31), Rgb(0xf23d31)}, // RedPlanet
        {Rgb(0xae1440), Rgb(0xae1440)}, // RedPlanet2: crimson
        {Rgb(0xe3e7f1), Rgb(0xe3e7f1)}, // WhitePlanet: pale grey
        {Rgb(0xffd23a), Rgb(0xffd23a)}, // YellowPlanet
    };
    if (kind < 0 || kind >= kKindCount) return kHues[0];
    return kHues[kind];
}

// Lists the same kinds as the special cases in MarkInk; a new pale kind belongs in both.
bool IsPaleKind(int kind) {
    return kind == kMarkDots || kind == kMarkSnowflake || kind == kMarkSun;
}

Color MarkInk(int kind) {
    switch (kind) {
    case kMarkDots:
        return Rgb(0x3c7a10);
    case kMarkSnowflake:
        return Rgb(0x6c8fd6);
    case kMarkSun:
        return Rgb(0xe8740c);
    default:
        return Lighten(HueOf(kind).base, 0.78f);
    }
}

PathData CrescentPath(float cx, float cy, float r, float ox, float oy, float r2) {
    PathData p;
    float d = std::sqrt(ox * ox + oy * oy);
    if (d + r <= r2) return p; // the cut covers the whole circle
    // d is a divisor below, so nearly concentric circles have to leave here too.
    if (d < 1e-3f || d >= r + r2 || d + r2 <= r) {
        // The circles do not cross: the cut misses, or would only punch a hole, which no caller needs.
        return p.Circle(cx, cy, r);
    }
    float ux = ox / d, uy = oy / d;
    // The crossing points lie a along the line between the centres and h to either side of it.
    // MarkCrescent's r = 88, r2 = 74 and d = 50 give a = 47.68 and h about 74. The clamp absorbs
    // rounding when the circles barely touch.
    float a = (r * r - r2 * r2 + d * d) / (2.0f * d);
    float h = std::sqrt(std::fmax(r * r - a * a, 0.0f));
    float p1x = cx + a * ux - h * uy, p1y = cy + a * uy + h * ux;
    float p2x = cx + a * ux + h * uy, p2y = cy + a * uy - h * ux;
    p.M(p1x, p1y);
    // Both arcs pass the direction away from the cutting circle's centre: on the first circle that
    // is the part left standing, on the second the edge that bites into it.
    ArcVia(p, cx, cy, r, p1x, p1y, p2x, p2y, std::atan2(-uy, -ux));
    ArcVia(p, cx + ox, cy + oy, r2, p2x, p2y, p1x, p1y, std::atan2(-uy, -ux));
    return p.Z();
}

// Needs y1 < y2 and r above 0: the outline runs clockwise, and both side arcs rely on that for
// their sweep flag.
PathData BandPath(float cx, float cy, float r, float y1, float y2, float bulge) {
    PathData p;
    auto half = [r](float y) { return std::sqrt(std::fmax(r * r - y * y, 0.0f)); };
    float x1 = half(y1), x2 = half(y2);
    p.M(cx - x1, cy + y1);
    // A quadratic curve reaches half way to its control point, hence the 2: the middle sags by
    // bulge * x1 / r. With r = 120, y1 = -74 and bulge 10, x1 is about 94.5 and the sag 7.9.
    p.Q(cx, cy + y1 + 2.0f * bulge * (x1 / r), cx + x1, cy + y1);
    p.A(r, r, 0, false, true, cx + x2, cy + y2);
    p.Q(cx, cy + y2 + 2.0f * bulge * (x2 / r), cx - x2, cy + y2);
    p.A(r, r, 0, false, true, cx - x1, cy + y1);
    return p.Z();
}

PathData StarPath(float cx, float cy, float outer, float inner, int points, float rotationDeg) {
    std::vector<float> xy;
    for (int i = 0; i < points * 2; ++i) {
        // The -90 puts the first outer point straight up. Five points make ten vertices, 36
        // degrees apart, outer and inner in turn.
        float ang =
            (rotationDeg - 90.0f) * kPi / 180.0f + static_cast<float>(i) * kPi / static_cast<float>(points);
        float rr = (i % 2 == 0) ? outer : inner;
        xy.push_back(cx + rr * std::cos(ang));
        xy.push_back(cy + rr * std::sin(ang));
    }
    PathData p;
    return p.Poly(xy);
}

PathData SpiralPath(float cx, float cy, float r0, float r1, float turns, float startDeg) {
    PathData p;
    // 28 segments a turn, the fraction cut off: 2.25 turns give 63 segments, 1.6 turns give 44.
    const int steps = static_cast<int>(turns * 28.0f);
    for (int i = 0; i <= steps; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(steps);
        float ang = startDeg * kPi / 180.0f + t * turns * 2.0f * kPi;
        float rr = r0 + (r1 - r0) * t;
        float x = cx + rr * std::cos(ang), y = cy + rr * std::sin(ang);
        if (i == 0) {
            p.M(x, y);
        } else {
            p.L(x, y);
        }
    }
    return p;
}

PathData HeartPath(float cx, float cy, float s) {
    // Drawn in a 200-wide box around (0, 0), scaled by s / 100.
    float k = s / 100.0f;
    auto X = [&](float x) { return cx + x * k; };
    auto Y = [&](float y) { return cy + y * k; };
    PathData p;
    p.M(X(0), Y(92));
    p.C(X(-40), Y(58), X(-98), Y(22), X(-98), Y(-28));
    p.C(X(-98), Y(-68), X(-68), Y(-92), X(-44), Y(-92));
    p.C(X(-20), Y(-92), X(-6), Y(-78), X(0), Y(-60));
    p.C(X(6), Y(-78), X(20), Y(-92), X(44), Y(-92));
    p.C(X(68), Y(-92), X(98), Y(-68), X(98), Y(-28));
    p.C(X(98), Y(22), X(40), Y(58), X(0), Y(92));
    return p.Z();
}

void Sphere(SvgBuilder& b, float cx, float cy, float r, Color base, Color second) {
    std::string id;
    // Equal colours mean a single-hue body with an off-centre light; a two-tone body gets a
    // diagonal blend that ends in `second` unchanged.
    if (base.r == second.r && base.g == second.g && base.b == second.b) {
        id = b.Radial(0.36f, 0.3f, 0.78f,
                      {{0.0f, Lighten(base, 0.32f)}, {0.5f, base}, {1.0f, Darken(base, 0.38f)}});
        b.Circle(cx, cy, r, Paint::Url(id));
    } else {
        id = b.Linear(0.15f, 0.1f, 0.85f, 0.9f, {{0.0f, Lighten(base, 0.12f)}, {1.0f, second}});
        b.Circle(cx, cy, r, Paint::Url(id));
    }
}

void SphereShade(SvgBuilder& b, float cx, float cy, float r, float shadow) {
    // Terminator: one crescent of shade on the lower right. Each layer costs the rasteriser about a
    // full disc of pixels, so the light is kept to this and the gloss.
    b.Path(CrescentPath(cx, cy, r, -0.16f * r, -0.2f * r, r * 1.02f),
           Paint::Fill(Rgb(0x0b0830), shadow * 0.8f));
}

void Gloss(SvgBuilder& b, float cx, float cy, float r, float strength) {
    std::string id =
        b.Radial(0.5f, 0.5f, 0.5f, {{0.0f, Rgb(0xffffff), strength}, {1.0f, Rgb(0xffffff), 0.0f}});
    b.BeginGroup(Rotate(-35.0f, cx - 0.38f * r, cy - 0.44f * r));
    b.Ellipse(cx - 0.38f * r, cy - 0.44f * r, 0.34f * r, 0.2f * r, Paint::Url(id));
    b.EndGroup();
    b.Circle(cx - 0.62f * r, cy - 0.12f * r, 0.05f * r, Paint::Fill(Rgb(0xffffff), strength * 0.55f));
}

// --- Marks, drawn in a box of +-100 units around (0, 0) --------------------------------------------

namespace {

void MarkRing(SvgBuilder& b, const Paint& ink, const Paint& inkStroke) {
    // A small planet inside a tilted ring: the far half of the ring first, so the planet covers it.
    b.BeginGroup(Rotate(-22.0f, 0, 0));
    b.Path(PathData().M(-96, 0).A(96, 32, 0, false, true, 96, 0), inkStroke);
    b.EndGroup();
    b.Circle(0, 0, 50, ink);
    b.BeginGroup(Rotate(-22.0f, 0, 0));
    // Same end points as the first arc; the flipped sweep flag takes the lower half, which passes
    // in front of the planet.
    b.Path(PathData().M(-96, 0).A(96, 32, 0, false, false, 96, 0), inkStroke);
    b.EndGroup();
}

void MarkCrescent(SvgBuilder& b, const Paint& ink) {
    b.Path(CrescentPath(0, 0, 88, 40, -30, 74), ink);
}

void MarkWave(SvgBuilder& b, const Paint& inkStroke) {
    for (int i = -1; i <= 1; ++i) {
        float y = static_cast<float>(i) * 48.0f;
        float w = i == 0 ? 88.0f : 72.0f;
        PathData p;
        // Four pieces, each w / 2 wide, with control points 26 above and below in turn, so crests
        // rise 13 and the joints stay smooth.
        p.M(-w, y);
        p.Q(-w + w * 0.25f, y - 26, -w + w * 0.5f, y);
        p.Q(-w + w * 0.75f, y + 26, 0, y);
        p.Q(w * 0.25f, y - 26, w * 0.5f, y);
        p.Q(w * 0.75f, y + 26, w, y);
        b.Path(p, inkStroke);
    }
}

void MarkLeaf(SvgBuilder& b, const Paint& ink, const Paint& detailStroke) {
    PathData p;
    p.M(-72, 78).C(-98, -10, -40, -86, 84, -84).C(92, 28, 20, 96, -72, 78).Z();
    b.Path(p, ink);
    b.Path(PathData().M(-80, 86).Q(-10, 20, 50, -48), detailStroke);
}

void MarkDots(SvgBuilder& b, const Paint& ink) {
    PathData p;
    p.Circle(0, 0, 22);
    for (int i = 0; i < 6; ++i) {
        float a = static_cast<float>(i) * kPi / 3.0f + kPi / 6.0f;
        p.Circle(66.0f * std::cos(a), 66.0f * std::sin(a), 20);
    }
    b.Path(p, ink);
}

void MarkSpiral(SvgBuilder& b, const Paint& inkStroke) {
    // Coils lie 78 / 2.25, about 34.7, apart. DrawMark's stroke of 22 leaves some 12.7 between
    // them.
    b.Path(SpiralPath(0, 0, 6, 84, 2.25f, 160.0f), inkStroke);
}

void MarkStar(SvgBuilder& b, const Paint& ink) {
    Paint p = ink;
    // An outline in the fill's own colour and opacity grows the shape by half its width, here 7.
    p.stroke = p.fill;
    p.strokeWidth = 14;
    p.strokeOpacity = p.fillOpacity;
    b.Path(StarPath(0, 6, 92, 40, 5, 0), p);
}

void MarkStripes(SvgBuilder& b, const Paint& ink) {
    b.Rect(-74, -76, 148, 32, 16, ink);
    b.Rect(-92, -16, 184, 32, 16, ink);
    b.Rect(-74, 44, 148, 32, 16, ink);
}

void MarkHeart(SvgBuilder& b, const Paint& ink) {
    b.Path(HeartPath(0, 4, 92), ink);
}

void MarkDiamond(SvgBuilder& b, const Paint& ink, const Paint& detail) {
    Paint p = ink;
    p.stroke = p.fill;
    p.strokeWidth = 10;
    p.strokeOpacity = p.fillOpacity;
    b.Path(PathData().Poly({0, -94, 70, 0, 0, 94, -70, 0}), p);
    b.Path(PathData().Poly({0, -94, 0, 94, -70, 0}), detail); // the shaded facet
}

void MarkCraters(SvgBuilder& b, const Paint& ink, const Paint& detail) {
    struct C {
        float x, y, r;
    };
    const C cs[3] = {{-30, -34, 44}, {50, 22, 32}, {-24, 58, 26}};
    for (const C& c : cs) {
        b.Circle(c.x, c.y, c.r, ink);
        // Shifted by about 0.18 r with a radius of 0.72 r, the inner disc stays within its crater
        // and leaves a thicker rim at the upper left.
        b.Circle(c.x + c.r * 0.12f, c.y + c.r * 0.14f, c.r * 0.72f, detail);
    }
}

void MarkTriangle(SvgBuilder& b, const Paint& ink) {
    Paint p = ink;
    p.stroke = p.fill;
    p.strokeWidth = 26;
    p.strokeOpacity = p.fillOpacity;
    b.Path(PathData().Poly({0, -72, 76, 60, -76, 60}), p);
}

void MarkSnowflake(SvgBuilder& b, const Paint& inkStroke) {
    PathData p;
    for (int i = 0; i < 6; ++i) {
        float a = static_cast<float>(i) * kPi / 3.0f - kPi / 2.0f;
        float c = std::cos(a), s = std::sin(a);
        p.M(0, 0).L(92 * c, 92 * s);
        float bx = 54 * c, by = 54 * s;
        float a1 = a + 0.75f, a2 = a - 0.75f;
        p.M(bx + 34 * std::cos(a1), by + 34 * std::sin(a1))
            .L(bx, by)
            .L(bx + 34 * std::cos(a2), by + 34 * std::sin(a2));
    }
    b.Path(p, inkStroke);
}

void MarkSun(SvgBuilder& b, const Paint& ink, const Paint& inkStroke) {
    b.Circle(0, 0, 44, ink);
    PathData p;
    for (int i = 0; i < 8; ++i) {
        float a = static_cast<float>(i) * kPi / 4.0f;
        p.M(64 * std::cos(a), 64 * std::sin(a)).L(94 * std::cos(a), 94 * std::sin(a));
    }
    b.Path(p, inkStroke);
}

} // namespace

void DrawMark(SvgBuilder& b, int kind, float cx, float cy, float radius, Color ink, float opacity,
              Color detail) {
    Paint fill = Paint::Fill(ink, opacity);
    Paint stroke = Paint::Stroke(ink, 22, opacity);
    // The group scales strokes along with shapes: at radius 66 the 22-wide stroke comes out about
    // 14.5 wide.
    b.BeginGroup(Place(cx, cy, radius / 100.0f));
    switch (kind) {
    case kMarkRing:
        MarkRing(b, fill, stroke);
        break;
    case kMarkCrescent:
        MarkCrescent(b, fill);
        break;
    case kMarkWave:
        MarkWave(b, stroke);
        break;
    case kMarkLeaf:
        // `opacity` applies to the main ink only; `detail` has a fixed opacity in the leaf,
        // diamond and craters.
        MarkLeaf(b, fill, Paint::Stroke(detail, 12, 0.8f));
        break;
    case kMarkDots:
        MarkDots(b, fill);
        break;
    case kMarkSpiral:
        MarkSpiral(b, stroke);
        break;
    case kMarkStar:
        MarkStar(b, fill);
        break;
    case kMarkStripes:
        MarkStripes(b, fill);
        break;
    case kMarkHeart:
        MarkHeart(b, fill);
        break;
    case kMarkDiamond:
        MarkDiamond(b, fill, Paint::Fill(detail, 0.25f));
        break;
    case kMarkCraters:
        MarkCraters(b, fill, Paint::Fill(detail, 0.35f));
        break;
    case kMarkTriangle:
        MarkTriangle(b, fill);
        break;
    case kMarkSnowflake:
        MarkSnowflake(b, Paint::Stroke(ink, 16, opacity));
        break;
    case kMarkSun:
        MarkSun(b, fill, stroke);
        break;
    // An unknown kind draws nothing, yet the group is still closed below.
    default:
        break;
    }
    b.EndGroup();
}

} // namespace vx::art
