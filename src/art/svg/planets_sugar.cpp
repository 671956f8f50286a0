// Sugar: wrapped hard candies and lollipops, the mark pressed into the sugar.
#include "art/svg/marks.h"
#include "art/svg/planet_skins.h"

#include <cmath>

namespace vx::art {

namespace {

constexpr float kPi = 3.14159265f;

// The cellophane twist on one side of a wrapped candy; side is -1 (left) or +1 (right).
void WrapperEnd(SvgBuilder& b, float cx, float cy, float side, Color tint) {
    const float x0 = cx + side * 78, x1 = cx + side * 124;
    PathData p;
    p.M(x0, cy - 20);
    p.C(x0 + side * 14, cy - 24, x1 - side * 10, cy - 62, x1, cy - 54);
    p.C(x1 + side * 4, cy - 20, x1 + side * 4, cy + 20, x1, cy + 54);
    p.C(x1 - side * 10, cy + 62, x0 + side * 14, cy + 24, x0, cy + 20);
    p.Z();
    b.Path(p, Paint::Fill(tint, 0.95f));
    // Pleats: lines fanning out from the twist.
    PathData pleats;
    for (int i = -1; i <= 1; ++i) {
        const float t = static_cast<float>(i);
        pleats.M(x0 + side * 10, cy + t * 6).L(x1 - side * 6, cy + t * 34);
    }
    b.Path(pleats, Paint::Stroke(Darken(tint, 0.25f), 5, 0.55f));
    // Highlight along the top edge of the fan.
    b.Path(PathData().M(x0 + side * 16, cy - 22).Q(x1 - side * 18, cy - 50, x1 - side * 4, cy - 46),
           Paint::Stroke(Rgb(0xffffff), 5, 0.6f));
    // The knot where the paper twists.
    b.Rect(side > 0 ? x0 - 4 : x0 - 10, cy - 22, 14, 44, 7, Paint::Fill(Darken(tint, 0.18f)));
}

void CandyBody(SvgBuilder& b, float cx, float cy, float r, const KindHue& hue) {
    Sphere(b, cx, cy, r, hue.base, hue.second);
    // Hard candy has a glassy rim a shade lighter than its middle.
    b.Circle(cx, cy, r - 7, Paint::Stroke(Lighten(hue.base, 0.35f), 6, 0.55f));
}

} // namespace

std::string SugarPlanet(int kind) {
    const KindHue hue = HueOf(kind);
    const Color ink = MarkInk(kind);
    const bool lollipop = kind % 2 == 1;
    SvgBuilder b(256, 256);
    if (lollipop) {
        const float cx = 128, cy = 116, r = 104;
        // The stick, then the sweet on top of it.
        const std::string stick =
            b.Linear(0, 0, 1, 0, {{0, Rgb(0xffffff)}, {0.6f, Rgb(0xf1ecf6)}, {1, Rgb(0xc9c2d6)}});
        b.Rect(cx - 11, cy + 70, 22, 138 - 70 + 2, 10, Paint::Url(stick));
        CandyBody(b, cx, cy, r, hue);
        // The swirl of a lollipop: six curved arms of a paler sugar, all in one shape.
        PathData swirl;
        for (int i = 0; i < 6; ++i) {
            const float a0 = static_cast<float>(i) * kPi / 3.0f, a1 = a0 + kPi / 6.0f;
            const float rr = r - 4;
            swirl.M(cx, cy);
            swirl.Q(cx + rr * 0.7f * std::cos(a0 - 0.9f), cy + rr * 0.7f * std::sin(a0 - 0.9f),
                    cx + rr * std::cos(a0), cy + rr * std::sin(a0));
            swirl.A(rr, rr, 0, false, true, cx + rr * std::cos(a1), cy + rr * std::sin(a1));
            swirl.Q(cx + rr * 0.7f * std::cos(a1 - 0.9f), cy + rr * 0.7f * std::sin(a1 - 0.9f), cx, cy);
            swirl.Z();
        }
        b.Path(swirl, Paint::Fill(Lighten(hue.base, 0.5f), 0.3f));
        DrawMark(b, kind, cx, cy, 60, ink, 0.95f, hue.base);
        SphereShade(b, cx, cy, r, 0.45f);
        Gloss(b, cx, cy, r, 0.75f);
    } else {
        const float cx = 128, cy = 128, r = 88;
        const Color tint = Lighten(hue.base, 0.45f);
        WrapperEnd(b, cx, cy, -1, tint);
        WrapperEnd(b, cx, cy, 1, tint);
        CandyBody(b, cx, cy, r, hue);
        DrawMark(b, kind, cx, cy, 54, ink, 0.95f, hue.base);
        SphereShade(b, cx, cy, r, 0.45f);
        Gloss(b, cx, cy, r, 0.75f);
    }
    return b.Finish();
}

} // namespace vx::art
