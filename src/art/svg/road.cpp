/*
 * Draws the road's stones, its arch and dot, and a handful of small icons, each returned as SVG
 * text. Every public function works alone: it makes a builder of the picture's size, paints from
 * back to front and returns Finish(). Later shapes cover earlier ones, so the order of the drawing
 * calls matters. The only things shared are the colours and the Stone helper, which the won and
 * current stones use.
 */
#include "art/svg/road.h"

#include <cmath>

#include "art/svg/svg_builder.h"

namespace vx::art {
namespace {

const Color kAmber = Rgb(0xf3c151);
const Color kGreen = Rgb(0x4cd964);
const Color kWhite = Rgb(0xffffff);
const Color kGlass = Rgb(0x1d2250);
const Color kGlassRim = Rgb(0x5b64b8);
const Color kNight = Rgb(0x0f1433);

// A round stone: a darker rim below, a lit face, a gloss on its upper half.
void Stone(SvgBuilder& b, float r, Color base) {
    // The rim has the face's radius but sits 6 lower, so only a crescent of it shows below. With r
    // = 50 it ends at y = 118, inside the 128 canvas.
    b.Circle(64, 68, r, Paint::Fill(Darken(base, 0.35f)));
    const std::string face =
        b.Radial(0.38f, 0.32f, 0.75f, {{0, Lighten(base, 0.35f)}, {0.7f, base}, {1, Darken(base, 0.1f)}});
    b.Circle(64, 62, r, Paint::Url(face));
    const std::string gloss = b.Linear(0, 0, 0, 1, {{0, kWhite, 0.5f}, {1, kWhite, 0}});
    b.Ellipse(64, 62 - r * 0.45f, r * 0.62f, r * 0.34f, Paint::Url(gloss));
}

} // namespace

std::string RoadStoneSvg(RoadStone stone) {
    SvgBuilder b(128, 128);
    switch (stone) {
    case RoadStone::Won:
        Stone(b, 50, kAmber);
        break;
    case RoadStone::Current: {
        const std::string halo =
            b.Radial(0.5f, 0.5f, 0.5f, {{0, kGreen, 0.55f}, {0.7f, kGreen, 0.25f}, {1, kGreen, 0}});
        // The halo touches the canvas edge, and its last stop is fully clear, so no hard border
        // shows.
        b.Circle(64, 64, 64, Paint::Url(halo));
        Stone(b, 48, kGreen);
        b.Circle(64, 62, 52, Paint::Stroke(kWhite, 5, 0.85f));
        break;
    }
    case RoadStone::Ahead:
        b.Circle(64, 66, 48, Paint::Fill(kNight, 0.9f));
        b.Circle(64, 62, 48, Paint::Fill(kGlass, 0.95f));
        // A stroke of 6 on radius 45 ends at 48, flush with the glass disc.
        b.Circle(64, 62, 45, Paint::Stroke(kGlassRim, 6));
        break;
    }
    return b.Finish();
}

std::string RoadPathSvg() {
    SvgBuilder b(1040, 220);
    PathData arch;
    // The curve passes halfway between the ends' 149.4 and the control's 50.6, so its crown is at
    // y = 100, 10 above the canvas centre.
    arch.M(520 - 500, 110 + 39.4f).Q(520, 110 - 59.4f, 520 + 500, 110 + 39.4f);
    // Widest first: the narrower strokes leave 7 of shadow and 5 of rim on each side.
    b.Path(arch, Paint::Stroke(kNight, 84, 0.55f));
    b.Path(arch, Paint::Stroke(kGlassRim, 70, 0.7f));
    b.Path(arch, Paint::Stroke(kGlass, 60, 0.95f));
    return b.Finish();
}

std::string RoadDotSvg() {
    SvgBuilder b(32, 32);
    b.Circle(16, 16, 12, Paint::Fill(kWhite));
    return b.Finish();
}

std::string CalendarIconSvg() {
    SvgBuilder b(128, 128);
    const Paint ink = Paint::Fill(kWhite);
    // The leaf with its binding rings, and a band across its top; the day's number is written over it.
    b.Rect(14, 24, 100, 92, 16, ink);
    b.Rect(22, 50, 84, 58, 8, Paint::Fill(kGlass));
    b.Rect(34, 10, 12, 28, 6, ink);
    b.Rect(82, 10, 12, 28, 6, ink);
    return b.Finish();
}

std::string FlameSvg() {
    SvgBuilder b(96, 96);
    PathData outer;
    outer.M(48, 6)
        .C(58, 26, 82, 38, 80, 62)
        .C(78, 80, 64, 92, 48, 92)
        .C(30, 92, 16, 80, 16, 62)
        .C(16, 46, 28, 38, 32, 26)
        .C(36, 38, 40, 44, 44, 46)
        .C(44, 32, 44, 18, 48, 6)
        .Z();
    const std::string fire =
        b.Linear(0, 0, 0, 1, {{0, Rgb(0xffd54f)}, {0.55f, Rgb(0xff8a3d)}, {1, Rgb(0xff5a34)}});
    b.Path(outer, Paint::Url(fire).WithStroke(Rgb(0x9a2d12), 4));
    PathData inner;
    inner.M(48, 44)
        .C(54, 56, 64, 62, 62, 74)
        .C(60, 84, 54, 88, 48, 88)
        .C(40, 88, 34, 82, 34, 74)
        .C(34, 64, 44, 58, 48, 44)
        .Z();
    b.Path(inner, Paint::Fill(Rgb(0xfff2b0)));
    return b.Finish();
}

std::string SendIconSvg() {
    SvgBuilder b(128, 128);
    const Paint ink = Paint::Fill(kWhite);
    b.Circle(30, 92, 20, ink);
    b.Circle(100, 34, 16, ink);
    for (int i = 1; i < 5; ++i) {
        const float t = static_cast<float>(i) / 5;
        // Follows the straight line between the two discs, lifted by a sine that is zero at both
        // ends. At t = 0.4 the dot is at (58, 36.5).
        const float x = 30 + (100 - 30) * t, y = 92 + (34 - 92) * t - 34 * std::sin(t * 3.14159265f);
        b.Circle(x, y, 6, ink);
    }
    return b.Finish();
}

std::string KeyIconSvg() {
    SvgBuilder b(128, 128);
    const Paint ink = Paint::Fill(kWhite);
    PathData bow;
    bow.Circle(42, 64, 28).Circle(42, 64, 11);
    Paint ring = ink;
    // The even-odd rule makes the small circle a hole in the large one.
    ring.evenOdd = true;
    b.Path(bow, ring);
    b.Rect(62, 56, 54, 16, 6, ink);
    b.Rect(90, 66, 12, 22, 4, ink);
    b.Rect(106, 66, 10, 16, 4, ink);
    return b.Finish();
}

} // namespace vx::art
