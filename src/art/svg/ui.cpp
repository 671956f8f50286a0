/*
 * Draws the interface art (buttons, panels, switches, bars, small pictures and icons) and returns
 * it as SVG text. A drawing adds its shapes from back to front, so the order of calls decides what
 * covers what, and each gradient is made just before the shape it fills. Sizes that come from the
 * caller pass through ClampSide first; the other pictures use fixed canvases and literal
 * coordinates. RaisedFace and GlassFace supply the two materials of the buttons, Track and
 * TrackFill the two layers of a bar, and IconSvg runs Glyph twice, for shadow and symbol. Nothing
 * is kept between calls.
 */
#include "art/svg/ui.h"

#include "art/svg/marks.h"
#include "art/svg/svg_builder.h"

#include <algorithm>
#include <cmath>

namespace vx::art {

namespace {

constexpr float kPi = 3.14159265f;
const Color kAmber = Rgb(0xf3c151);
const Color kGreen = Rgb(0x4cd964);
const Color kRedOrange = Rgb(0xff5a34);
const Color kGlass = Rgb(0x1d2250);
const Color kGlassRim = Rgb(0x5b64b8);
const Color kWhite = Rgb(0xffffff);
const Color kNight = Rgb(0x0f1433);
const Color kGoldDeep = Rgb(0xd98e1a);

// Reports a side outside the range and carries on with the nearest limit, so the caller still gets
// a picture. Each side is clamped alone, which can change the proportions: 8192 x 100 becomes 4096
// x 100. The text in what only names the item in the warning.
int ClampSide(int v, const char* what) {
    if (v < 8 || v > 4096) {
        Warn(std::string("art: ") + what + " side " + std::to_string(v) + " out of 8..4096; clamped");
        return std::clamp(v, 8, 4096);
    }
    return v;
}

// Styles without a case come out amber. Glass styles would too, but ButtonSvg sends them to
// GlassFace and never asks for their colour.
Color StyleColor(ButtonStyle style) {
    switch (style) {
    case ButtonStyle::Green:
    case ButtonStyle::CircleGreen:
        return kGreen;
    case ButtonStyle::Red:
        return kRedOrange;
    default:
        return kAmber;
    }
}

// Shape and material are separate questions: CircleGlass is in this list and in IsGlass. A new
// style missing from both is drawn as a raised capsule.
bool IsCircle(ButtonStyle s) {
    return s == ButtonStyle::CircleAmber || s == ButtonStyle::CircleGreen || s == ButtonStyle::CircleGlass ||
           s == ButtonStyle::CircleSolidGlass;
}

bool IsGlass(ButtonStyle s) {
    return s == ButtonStyle::Glass || s == ButtonStyle::CircleGlass || s == ButtonStyle::SolidGlass ||
           s == ButtonStyle::CircleSolidGlass;
}

// Meaningful for glass styles only; any other style would simply get 0.9.
float GlassOpacity(ButtonStyle s) {
    return s == ButtonStyle::SolidGlass || s == ButtonStyle::CircleSolidGlass ? 1.0f : 0.9f;
}

// A raised face: a darker lip below, the face, and a soft gloss on its upper half.
void RaisedFace(SvgBuilder& b, float x, float y, float w, float h, float radius, Color base) {
    // The lip is 7 percent of the height but at least 3 units, so it still shows on small buttons:
    // a height of 30 would give 2.1 and gets 3.
    const float lip = std::max(3.0f, h * 0.07f);
    // Both layers are h - lip tall and this one sits lip lower, so together they fill exactly y to
    // y + h and only a dark strip at the bottom stays visible.
    b.Rect(x, y + lip, w, h - lip, radius, Paint::Fill(Darken(base, 0.28f)));
    const std::string face =
        b.Linear(0, 0, 0, 1, {{0, Lighten(base, 0.28f)}, {0.55f, base}, {1, Darken(base, 0.08f)}});
    b.Rect(x, y, w, h - lip, radius, Paint::Url(face));
    // Keeps the gloss clear of the rounded ends. At height 100 and radius 50 it is the smaller of
    // 14 and 32, so 14; with radius 10 it drops to 8.
    const float inset = std::min(h * 0.14f, radius * 0.6f + 2.0f);
    const std::string gloss = b.Linear(0, 0, 0, 1, {{0, kWhite, 0.55f}, {1, kWhite, 0.0f}});
    // The gloss covers 42 percent of the face. Its radius is capped at half its own height: for
    // height 100 the lip is 7, gh about 39 and the radius about 19.5.
    const float gh = (h - lip) * 0.42f;
    b.Rect(x + inset, y + h * 0.06f, w - 2 * inset, gh, std::min(radius, gh / 2), Paint::Url(gloss));
}

// Dark glass: night blue, translucent (or opaque, for a panel that words sit on) with a lighter rim just
// inside the edge.
void GlassFace(SvgBuilder& b, float x, float y, float w, float h, float radius, float rim,
               float opacity = 0.9f) {
    b.Rect(x, y, w, h, radius, Paint::Fill(kGlass, opacity));
    const std::string sheen = b.Linear(0, 0, 0, 1, {{0, kWhite, 0.1f}, {1, kWhite, 0.0f}});
    // The sheen starts inside the rim and covers at most 45 percent of the height; on very flat
    // glass the space between the rims is the tighter limit. The radius shrinks by the rim so that
    // the curves stay parallel, and stops at 0.
    b.Rect(x + rim, y + rim, w - 2 * rim, std::min(h * 0.45f, h - 2 * rim), std::max(radius - rim, 0.0f),
           Paint::Url(sheen));
    // A stroke is centred on its outline, so the rectangle moves in by half the rim: with rim 4
    // the outline lies at 2 and the line covers 0 to 4, inside the box. It comes last so that it
    // lies over both fills.
    b.Rect(x + rim / 2, y + rim / 2, w - rim, h - rim, std::max(radius - rim / 2, 0.0f),
           Paint::Stroke(kGlassRim, rim, 0.9f));
}

} // namespace

std::string ButtonSvg(ButtonStyle style, int w, int h) {
    w = ClampSide(w, "button");
    h = ClampSide(h, "button");
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    SvgBuilder b(fw, fh);
    if (IsCircle(style)) {
        // The circle takes the shorter side and is centred along the longer one: 200 x 100 gives a
        // diameter of 100 at x = 50, y = 0.
        const float d = std::min(fw, fh), x = (fw - d) / 2, y = (fh - d) / 2;
        if (IsGlass(style)) {
            // The rim is 4 percent of the diameter, held at 3 up to a diameter of 75; a diameter
            // of 200 gets 8.
            GlassFace(b, x, y, d, d, d / 2, std::max(3.0f, d * 0.04f), GlassOpacity(style));
        } else {
            RaisedFace(b, x, y, d, d, d / 2, StyleColor(style));
        }
    } else if (IsGlass(style)) {
        // Rounded by half the height up to 48, so glass taller than 96 keeps straight sides.
        // TileFrameSvg repeats this radius and the rim of 4, so change them together.
        GlassFace(b, 0, 0, fw, fh, std::min(fh * 0.5f, 48.0f), 4, GlassOpacity(style));
    } else {
        // Half the shorter side as radius makes a full capsule at any size.
        RaisedFace(b, 0, 0, fw, fh, std::min(fh * 0.5f, fw * 0.5f), StyleColor(style));
    }
    return b.Finish();
}

std::string PanelSvg(int w, int h) {
    w = ClampSide(w, "panel");
    h = ClampSide(h, "panel");
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    SvgBuilder b(fw, fh);
    // The quarter limits keep straight edges on small panels: 400 x 120 gets a radius of 30, not
    // 48. The glass is fully opaque here, unlike the 0.9 of a plain glass button.
    GlassFace(b, 0, 0, fw, fh, std::min({48.0f, fw / 4, fh / 4}), 4, 1.0f);
    return b.Finish();
}

// Paints only the four corners and the rim and leaves the middle empty, so that a rectangular
// picture beneath it appears to have rounded corners.
std::string TileFrameSvg(int w, int h) {
    w = ClampSide(w, "tile frame");
    h = ClampSide(h, "tile frame");
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    // The corners' radius and the rim as a glass button of this size draws them.
    const float r = std::min(fh * 0.5f, 48.0f), rim = 4;
    SvgBuilder b(fw, fh);
    PathData corners;
    // Goes from the corner along one edge and back by an arc centred on (r, r). The sweep flag is
    // false so that the arc bends toward the corner and only the sliver outside the rounding is
    // filled; with true it would fill a quarter disc. The other three corners follow the same
    // pattern.
    corners.M(0, 0).L(r, 0).A(r, r, 0, false, false, 0, r).Z();
    corners.M(fw, 0).L(fw, r).A(r, r, 0, false, false, fw - r, 0).Z();
    corners.M(fw, fh).L(fw - r, fh).A(r, r, 0, false, false, fw, fh - r).Z();
    corners.M(0, fh).L(0, fh - r).A(r, r, 0, false, false, r, fh).Z();
    b.Path(corners, Paint::Fill(kGlass));
    // Drawn after the corners so that it covers the seam where their arcs meet the open middle.
    b.Rect(rim / 2, rim / 2, fw - rim, fh - rim, std::max(r - rim / 2, 0.0f),
           Paint::Stroke(kGlassRim, rim, 0.9f));
    return b.Finish();
}

// Draws the track in its two states; no knob is part of the picture.
std::string SwitchSvg(bool on, int w, int h) {
    w = ClampSide(w, "switch");
    h = ClampSide(h, "switch");
    const float fw = static_cast<float>(w), fh = static_cast<float>(h), r = fh / 2;
    SvgBuilder b(fw, fh);
    if (on) {
        b.Rect(0, 0, fw, fh, r, Paint::Fill(Darken(kAmber, 0.3f)));
        const std::string face =
            b.Linear(0, 0, 0, 1, {{0, Darken(kAmber, 0.12f)}, {0.5f, kAmber}, {1, Lighten(kAmber, 0.2f)}});
        // The margin is 6 percent of the height on all four sides, including left and right, so
        // the darker edge is even. At height 50 it is 3, leaving a face 44 high with radius 22.
        b.Rect(fh * 0.06f, fh * 0.06f, fw - fh * 0.12f, fh * 0.88f, r * 0.88f, Paint::Url(face));
    } else {
        b.Rect(0, 0, fw, fh, r, Paint::Fill(kNight));
        const std::string recess =
            b.Linear(0, 0, 0, 1, {{0, Rgb(0x000000), 0.35f}, {0.45f, Rgb(0x000000), 0.0f}});
        // Shade that fades out 45 percent of the way down makes the track look sunken.
        b.Rect(0, 0, fw, fh, r, Paint::Url(recess));
        // The line is 7 percent of the height wide and centred 5 percent in, so at height 100 it
        // covers 1.5 to 8.5 and is not cut off by the canvas.
        b.Rect(fh * 0.05f, fh * 0.05f, fw - fh * 0.1f, fh * 0.9f, r * 0.9f,
               Paint::Stroke(kGlassRim, fh * 0.07f));
    }
    return b.Finish();
}

std::string FocusRingSvg(int w, int h) {
    w = ClampSide(w, "focus ring");
    h = ClampSide(h, "focus ring");
    const float fw = static_cast<float>(w), fh = static_cast<float>(h), r = std::min({36.0f, fw / 2, fh / 2});
    SvgBuilder b(fw, fh);
    // A soft halo outside, a bright line inside it: seen on a dark sky and on a light rocket alike.
    b.Rect(3, 3, fw - 6, fh - 6, r, Paint::Stroke(kAmber, 6, 0.35f));
    b.Rect(7, 7, fw - 14, fh - 14, std::max(r - 4, 0.0f), Paint::Stroke(Lighten(kAmber, 0.35f), 5));
    return b.Finish();
}

// --- Small pieces ---------------------------------------------------------------------------------

std::string CoinSvg() {
    SvgBuilder b(128, 128);
    // The coin's edge: this disc reaches down to y = 126 and the face only to 120, which leaves a
    // dark crescent below.
    b.Circle(64, 66, 60, Paint::Fill(kGoldDeep));
    const std::string face =
        b.Radial(0.38f, 0.32f, 0.75f, {{0, Rgb(0xfff0a8)}, {0.45f, kAmber}, {1, Rgb(0xe09a22)}});
    b.Circle(64, 62, 58, Paint::Url(face));
    b.Circle(64, 62, 44, Paint::Stroke(Rgb(0xfff3c4), 5, 0.8f));
    // The star's shadow, placed 4 units lower and drawn before the pale star. The stroke in the
    // fill's own colour rounds the points.
    b.Path(StarPath(64, 66, 28, 12.5f, 5, 0), Paint::Fill(kGoldDeep, 0.7f).WithStroke(kGoldDeep, 6, 0.7f));
    b.Path(StarPath(64, 62, 28, 12.5f, 5, 0), Paint::Fill(Rgb(0xfff6d0)).WithStroke(Rgb(0xfff6d0), 6));
    b.Path(PathData().M(22, 54).Q(30, 20, 64, 14), Paint::Stroke(kWhite, 6, 0.55f));
    return b.Finish();
}

std::string RibbonSvg() {
    SvgBuilder b(860, 150);
    const Color deep = kGoldDeep, tail = Darken(kAmber, 0.18f);
    // The tails behind the band's ends, cut into swallowtails, and the folds where they meet it.
    for (int s = -1; s <= 1; s += 2) {
        // s mirrors the drawing: the left tail runs from 0 to 96 and the right one from 860 to
        // 764.
        const float edge = s < 0 ? 0.0f : 860.0f, in = s < 0 ? 96.0f : 764.0f;
        // The last point is the notch, 34 units in from the outer edge and halfway between the
        // tail's top and bottom: x = 34 on the left, 826 on the right, at y = 94.
        b.Path(PathData().Poly({edge, 46, in, 46, in, 142, edge, 142, edge - s * 34.0f, 94}),
               Paint::Fill(tail));
        // The fold's outer point, x = 62 or 798 at y = 122, is the lower corner of the band's dark
        // layer, so the tail seems to turn behind the band. Moving the band means moving these
        // points.
        b.Path(PathData().Poly({in + s * 34.0f, 122, in, 142, in, 122}), Paint::Fill(Darken(deep, 0.2f)));
    }
    // The band, lit from above, with a darker edge of its own colour.
    const std::string face =
        b.Linear(0, 0, 0, 1, {{0, Lighten(kAmber, 0.25f)}, {0.55f, kAmber}, {1, Darken(kAmber, 0.1f)}});
    b.Rect(62, 18, 736, 104, 14, Paint::Fill(deep));
    // Two units narrower on each side and six shorter than the dark layer, which leaves a thin
    // edge and a thicker lower lip.
    b.Rect(64, 18, 732, 98, 12, Paint::Url(face));
    b.Rect(86, 26, 688, 10, 5, Paint::Fill(Rgb(0xffffff), 0.35f));
    return b.Finish();
}

std::string ChestSvg(bool open) {
    SvgBuilder b(256, 256);
    const Color wood = Rgb(0x8b4fe0), woodDark = Rgb(0x5b2ca8);
    const Color band = kAmber, bandDark = kGoldDeep;
    // Ground shadow.
    const std::string shadow =
        b.Radial(0.5f, 0.5f, 0.5f, {{0, Rgb(0x000000), 0.4f}, {1, Rgb(0x000000), 0.0f}});
    b.Ellipse(128, 230, 110, 18, Paint::Url(shadow));
    // The glow, lid and treasure have to come before the body, whose front then hides the lower
    // part of the heap.
    if (open) {
        // Light pouring out of the open chest.
        const std::string glow =
            b.Radial(0.5f, 0.5f, 0.5f, {{0, Rgb(0xfff2b0), 0.9f}, {1, Rgb(0xffd45a), 0.0f}});
        b.Ellipse(128, 92, 124, 90, Paint::Url(glow));
        // The lid thrown back, seen from inside.
        b.Path(PathData().M(40, 118).L(216, 118).L(206, 62).Q(128, 40, 50, 62).Z(), Paint::Fill(woodDark));
        b.Path(PathData().M(50, 62).Q(128, 40, 206, 62).L(210, 74).Q(128, 52, 46, 74).Z(), Paint::Fill(band));
        // Treasure heaped inside.
        const float heap[7][2] = {{116, 98},  {142, 100}, {82, 120}, {104, 112},
                                  {128, 110}, {152, 112}, {174, 120}};
        // The two rear coins are listed first so that the front row overlaps them.
        for (const auto& c : heap) {
            b.Circle(c[0], c[1], 17, Paint::Fill(bandDark));
            // The bright disc touches the top of the dark one and ends 4 units above its bottom,
            // which gives each coin its thickness.
            b.Circle(c[0], c[1] - 2, 15, Paint::Fill(Rgb(0xffd86b)));
            b.Circle(c[0] - 4, c[1] - 6, 5, Paint::Fill(kWhite, 0.6f));
        }
        b.Path(StarPath(128, 84, 16, 7, 5, 0), Paint::Fill(Rgb(0xfff6d0)));
    }
    // Body.
    const std::string body = b.Linear(0, 0, 0, 1, {{0, wood}, {1, woodDark}});
    b.Rect(36, 120, 184, 100, 16, Paint::Url(body));
    b.Rect(36, 120, 184, 14, 7, Paint::Fill(Darken(wood, 0.35f), 0.6f));
    // The closed lid comes after the body instead, because it overlaps the body from y = 120 to
    // 128; the band across it then hides that join.
    if (!open) {
        // Domed lid.
        const std::string lid = b.Linear(0, 0, 0, 1, {{0, Lighten(wood, 0.2f)}, {1, wood}});
        b.Path(PathData().M(32, 128).L(32, 96).Q(32, 50, 128, 46).Q(224, 50, 224, 96).L(224, 128).Z(),
               Paint::Url(lid));
        b.Path(PathData().M(46, 86).Q(60, 60, 120, 56), Paint::Stroke(kWhite, 7, 0.35f));
        b.Rect(28, 118, 200, 16, 8, Paint::Fill(band));
        b.Path(PathData().M(64, 128).L(64, 88).Q(64, 58, 76, 54).L(92, 52).Q(82, 60, 82, 90).L(82, 128).Z(),
               Paint::Fill(band));
        // The left strap mirrored about x = 128, so 64 becomes 192 and 92 becomes 164. Both straps
        // end in line with the bands on the body.
        b.Path(PathData()
                   .M(192, 128)
                   .L(192, 88)
                   .Q(192, 58, 180, 54)
                   .L(164, 52)
                   .Q(174, 60, 174, 90)
                   .L(174, 128)
                   .Z(),
               Paint::Fill(band));
    }
    // Bands and the lock plate.
    b.Rect(64, 120, 18, 100, 4, Paint::Fill(band));
    b.Rect(174, 120, 18, 100, 4, Paint::Fill(band));
    b.Rect(36, 204, 184, 12, 6, Paint::Fill(bandDark, 0.8f));
    // Closed, the plate straddles the join between lid and body; open, it sits 12 units lower, on
    // the body alone. The keyhole's two shapes shift by the same 12 and must move with it.
    b.Rect(108, open ? 124 : 112, 40, 44, 10, Paint::Fill(band).WithStroke(bandDark, 4));
    b.Circle(128, open ? 142 : 130, 6, Paint::Fill(woodDark));
    b.Rect(125, open ? 142 : 130, 6, 14, 3, Paint::Fill(woodDark));
    if (open) {
        b.Path(StarPath(54, 36, 12, 4, 4, 0), Paint::Fill(kWhite, 0.9f));
        b.Path(StarPath(206, 28, 14, 4.5f, 4, 0), Paint::Fill(kWhite, 0.9f));
        b.Path(StarPath(176, 70, 8, 3, 4, 0), Paint::Fill(kWhite, 0.8f));
    }
    return b.Finish();
}

namespace {

// A capsule track: dark, recessed, with a faint lighter rim below.
std::string Track(float w, float h) {
    SvgBuilder b(w, h);
    b.Rect(0, 0, w, h, h / 2, Paint::Fill(kNight, 0.85f));
    // Centred 1.5 units in, so the 3-unit line stays within the canvas; the radius shrinks by the
    // same 1.5.
    b.Rect(1.5f, 1.5f, w - 3, h - 3, h / 2 - 1.5f, Paint::Stroke(kGlassRim, 3, 0.8f));
    b.Rect(h * 0.3f, 3, w - h * 0.6f, h * 0.22f, h * 0.11f, Paint::Fill(Rgb(0x000000), 0.25f));
    return b.Finish();
}

// Draws a full bar on a canvas the size of its track, so the two line up when laid over each
// other. It takes no progress value: the bar is always drawn at full length.
std::string TrackFill(float w, float h, Color c) {
    SvgBuilder b(w, h);
    // Leaves the track's rim visible around the bar: at height 64 the margin is about 9, while the
    // rim takes up 3.
    const float inset = h * 0.14f;
    const std::string face = b.Linear(0, 0, 0, 1, {{0, Lighten(c, 0.3f)}, {0.6f, c}, {1, Darken(c, 0.15f)}});
    b.Rect(inset, inset, w - 2 * inset, h - 2 * inset, (h - 2 * inset) / 2, Paint::Url(face));
    b.Rect(inset + h * 0.2f, inset + h * 0.1f, w - 2 * inset - h * 0.4f, h * 0.16f, h * 0.08f,
           Paint::Fill(kWhite, 0.45f));
    return b.Finish();
}

} // namespace

// This and the fill below share 640 x 64; both sizes must change together or the layers no longer
// match.
std::string GiftBarBackSvg() {
    return Track(640, 64);
}
std::string GiftBarFillSvg() {
    return TrackFill(640, 64, kAmber);
}
// The slider's pair shares 600 x 44 in the same way.
std::string SliderBackSvg() {
    return Track(600, 44);
}
std::string SliderFillSvg() {
    return TrackFill(600, 44, kAmber);
}

// The slider at a size of the caller's choosing. Both layers go through the same clamping, so
// asking for the same size twice gives layers that match.
std::string SliderTrackSvg(bool fill, int w, int h) {
    w = ClampSide(w, "slider");
    h = ClampSide(h, "slider");
    return fill ? TrackFill(static_cast<float>(w), static_cast<float>(h), kAmber)
                : Track(static_cast<float>(w), static_cast<float>(h));
}

std::string SliderKnobSvg() {
    SvgBuilder b(96, 96);
    // With the first stop at 0.6 the shadow stays at 0.35 out to 60 percent of its radius and
    // fades only beyond that. It is centred 6 units below the knob's face, so it shows mostly
    // underneath.
    const std::string shadow =
        b.Radial(0.5f, 0.5f, 0.5f, {{0.6f, Rgb(0x000000), 0.35f}, {1, Rgb(0x000000), 0.0f}});
    b.Circle(48, 52, 46, Paint::Url(shadow));
    const std::string face =
        b.Radial(0.4f, 0.3f, 0.8f, {{0, kWhite}, {0.7f, Rgb(0xeef0f8)}, {1, Rgb(0xb9c0d6)}});
    b.Circle(48, 46, 38, Paint::Url(face));
    b.Circle(48, 46, 14, Paint::Fill(kAmber));
    return b.Finish();
}

std::string LockSvg() {
    SvgBuilder b(128, 128);
    // The legs stand 52 apart, twice the arc's radius, so the arc is an exact half circle; the
    // true sweep flag takes it over the top. The legs run down to y = 62, past the top of the body
    // at 56, which is drawn later and hides their ends.
    b.Path(PathData().M(38, 62).L(38, 44).A(26, 26, 0, false, true, 90, 44).L(90, 62),
           Paint::Stroke(Rgb(0xcfd5e6), 14));
    b.Path(PathData().M(38, 62).L(38, 44).A(26, 26, 0, false, true, 90, 44).L(90, 62),
           Paint::Stroke(Rgb(0x8d97b1), 4, 0.6f));
    b.Rect(24, 58, 80, 62, 14, Paint::Fill(kGoldDeep));
    const std::string face = b.Linear(0, 0, 0, 1, {{0, Rgb(0xffe08a)}, {1, kAmber}});
    // Ends 6 units above the bottom of the darker layer, which shows as the lock's lower edge.
    b.Rect(24, 56, 80, 58, 14, Paint::Url(face));
    b.Circle(64, 80, 9, Paint::Fill(Rgb(0x6b3d10)));
    b.Path(PathData().Poly({59, 84, 69, 84, 72, 102, 56, 102}), Paint::Fill(Rgb(0x6b3d10)));
    b.Rect(32, 62, 64, 8, 4, Paint::Fill(kWhite, 0.4f));
    return b.Finish();
}

std::string TickSvg() {
    SvgBuilder b(128, 128);
    b.Circle(64, 68, 56, Paint::Fill(Darken(kGreen, 0.3f)));
    const std::string face = b.Linear(0, 0, 0, 1, {{0, Lighten(kGreen, 0.3f)}, {1, kGreen}});
    b.Circle(64, 62, 56, Paint::Url(face));
    // One open line with no fill, so the corner between the strokes stays empty; the default round
    // caps and joins soften its ends.
    b.Path(PathData().M(36, 64).L(56, 84).L(94, 44), Paint::Stroke(kWhite, 16));
    return b.Finish();
}

std::string StarSvg() {
    SvgBuilder b(128, 128);
    // The stroke adds 6 units all round and rounds the points, so the star reaches beyond the size
    // passed to StarPath.
    b.Path(StarPath(64, 72, 56, 26, 5, 0), Paint::Fill(kGoldDeep).WithStroke(kGoldDeep, 12));
    const std::string face =
        b.Radial(0.4f, 0.35f, 0.7f, {{0, Rgb(0xfff2b0)}, {0.6f, Rgb(0xffd54f)}, {1, kAmber}});
    b.Path(StarPath(64, 66, 56, 26, 5, 0), Paint::Url(face).WithStroke(Rgb(0xffd54f), 12));
    b.Path(PathData().M(48, 50).L(60, 28), Paint::Stroke(kWhite, 7, 0.6f));
    return b.Finish();
}

std::string AdBadgeSvg() {
    SvgBuilder b(112, 80);
    b.Rect(2, 6, 108, 72, 20, Paint::Fill(Rgb(0x1a103a)));
    const std::string face = b.Linear(0, 0, 0, 1, {{0, Rgb(0x7b4be8)}, {1, Rgb(0x4b2aa8)}});
    b.Rect(2, 2, 108, 70, 20, Paint::Url(face));
    b.Rect(4, 4, 104, 66, 18, Paint::Stroke(kAmber, 4));
    // A play mark, then the letters A and D drawn as strokes.
    b.Path(PathData().Poly({16, 22, 16, 52, 40, 37}), Paint::Fill(kAmber).WithStroke(kAmber, 6));
    const Paint letter = Paint::Stroke(kWhite, 9);
    // The second move starts the crossbar without drawing a line to it. At y = 44 the legs are at
    // about 53.8 and 70.2, so the bar from 54 to 70 joins them.
    b.Path(PathData().M(50, 56).L(62, 18).L(74, 56).M(54, 44).L(70, 44), letter);
    // The stem first, then a bow of two curves that meet at (104, 37), halfway down the stem.
    b.Path(PathData().M(84, 18).L(84, 56).M(84, 18).Q(104, 18, 104, 37).Q(104, 56, 84, 56), letter);
    return b.Finish();
}

// --- Icons ----------------------------------------------------------------------------------------

namespace {

// A fill's colour as a stroke of the given width (for lines drawn in a fill's ink).
Paint Lines(const Paint& ink, float width) {
    Paint p;
    // Copies the fill as text, so the stroke gets the same ink; fill stays empty and the shape is
    // drawn as a line only.
    p.stroke = ink.fill;
    p.strokeWidth = width;
    p.strokeOpacity = ink.fillOpacity;
    return p;
}

// A fill with a stroke of its own colour, which rounds the corners of a polygon.
Paint Rounded(const Paint& ink, float width) {
    Paint p = ink;
    p.stroke = ink.fill;
    p.strokeWidth = width;
    p.strokeOpacity = ink.fillOpacity;
    return p;
}

// Draws one icon glyph in `ink`; `gap` is where the button should show through (a bag's handle
// holes, a document's lines). Called twice, for the soft shadow and for the glyph itself.
void Glyph(SvgBuilder& b, Icon icon, const Paint& ink, const Paint& gap) {
    // The wide line in gap paint goes first and the ink over it, leaving a margin of (22 - 12) / 2
    // = 5 units on each side that separates the slash from the symbol. Call it after the symbol it
    // strikes out.
    auto slash = [&] {
        b.Line(26, 26, 102, 102, Lines(gap, 22));
        b.Line(26, 26, 102, 102, Lines(ink, 12));
    };
    // This and the next three helpers draw the symbols shared by an on and off pair, so that both
    // states stay identical apart from their extra marks.
    auto speaker = [&] {
        b.Path(PathData().Poly({22, 50, 40, 50, 64, 28, 64, 100, 40, 78, 22, 78}), Rounded(ink, 4));
    };
    auto note = [&] {
        b.Ellipse(44, 92, 16, 12, ink);
        b.Ellipse(88, 82, 16, 12, ink);
        b.Path(PathData().M(58, 92).L(58, 34).L(102, 24).L(102, 82), Lines(ink, 10));
        b.Path(PathData().M(58, 42).L(102, 32), Lines(ink, 14));
    };
    auto phone = [&] {
        b.Rect(44, 24, 40, 80, 10, Lines(ink, 10));
        b.Line(58, 90, 70, 90, Lines(ink, 8));
    };
    auto bell = [&] {
        b.Path(PathData()
                   .M(64, 20)
                   .C(40, 20, 36, 44, 36, 60)
                   .L(36, 80)
                   .L(26, 92)
                   .L(102, 92)
                   .L(92, 80)
                   .L(92, 60)
                   .C(92, 44, 88, 20, 64, 20)
                   .Z(),
               Rounded(ink, 4));
        b.Circle(64, 102, 10, ink);
    };
    // There is no default case: a value outside the list draws nothing, and IconSvg replaces such
    // values before they get here. A new icon needs a case here and a name in IconName.
    switch (icon) {
    case Icon::Pause:
        b.Rect(34, 28, 22, 72, 8, ink);
        b.Rect(72, 28, 22, 72, 8, ink);
        break;
    case Icon::Play:
        b.Path(PathData().Poly({44, 30, 44, 98, 98, 64}), Rounded(ink, 14));
        break;
    case Icon::Restart:
        // The large-arc and sweep flags together take the long way round, roughly 300 degrees
        // clockwise from the right-hand side; the arrowhead fills the opening at the upper right.
        b.Path(PathData().M(96, 64).A(32, 32, 0, true, true, 80, 36), Lines(ink, 13));
        b.Path(PathData().Poly({70, 18, 100, 30, 76, 52}), Rounded(ink, 4));
        break;
    case Icon::Undo:
        b.Path(PathData()
                   .M(40, 50)
                   .L(78, 50)
                   .C(100, 50, 106, 68, 106, 76)
                   .C(106, 90, 94, 102, 78, 102)
                   .L(56, 102),
               Lines(ink, 13));
        // The head's base is at x = 48 and the line starts at 40, inside the head, so no gap shows
        // between them.
        b.Path(PathData().Poly({20, 50, 48, 26, 48, 74}), Rounded(ink, 6));
        break;
    case Icon::ExtraTube: {
        // A little rocket, two portholes showing through, and a plus.
        PathData rocket;
        rocket.M(46, 8)
            .Q(66, 22, 66, 48)
            .L(66, 92)
            .L(78, 106)
            .L(78, 116)
            .L(62, 108)
            .L(30, 108)
            .L(14, 116)
            .L(14, 106)
            .L(26, 92)
            .L(26, 48)
            .Q(26, 22, 46, 8)
            .Z();
        b.Path(rocket, ink);
        b.Circle(46, 52, 10, gap);
        b.Circle(46, 82, 10, gap);
        b.Path(PathData().M(100, 58).L(100, 102).M(78, 80).L(122, 80), Lines(ink, 13));
        break;
    }
    case Icon::ExtraTime:
        b.Circle(56, 70, 36, Lines(ink, 11));
        b.Path(PathData().M(56, 48).L(56, 72).L(72, 82), Lines(ink, 9));
        b.Path(PathData().M(102, 12).L(102, 48).M(84, 30).L(120, 30), Lines(ink, 12));
        break;
    case Icon::Settings: {
        std::vector<float> pts;
        for (int i = 0; i < 8; ++i) {
            const float a = static_cast<float>(i) * kPi / 4.0f;
            // Four points a tooth, in rising angle so that the outline never crosses itself: the
            // outer two at radius 38 are its foot, the inner two at radius 50 its tip. For i = 0
            // that is 38, 50, 50, 38.
            for (float da : {-0.26f, -0.14f, 0.14f, 0.26f}) {
                const float r = (da > -0.2f && da < 0.2f) ? 50.0f : 38.0f;
                pts.push_back(64 + r * std::cos(a + da));
                pts.push_back(64 + r * std::sin(a + da));
            }
        }
        PathData gear;
        gear.Poly(pts);
        gear.Circle(64, 64, 15);
        Paint p = Rounded(ink, 4);
        // Makes the hub a hole whichever way the circle runs. The stroke of 4 also follows the
        // hub's edge, so the opening's radius is 13 rather than 15.
        p.evenOdd = true;
        b.Path(gear, p);
        break;
    }
    case Icon::Shop: {
        PathData bag;
        bag.M(28, 48).L(100, 48).L(106, 108).Q(106, 114, 100, 114).L(28, 114).Q(22, 114, 22, 108).Z();
        b.Path(bag, ink);
        // The handle's ends overlap the bag in the same ink and would vanish there; the two gap
        // dots drawn next mark where it passes through.
        b.Path(PathData().M(46, 58).L(46, 40).A(18, 18, 0, false, true, 82, 40).L(82, 58), Lines(ink, 9));
        b.Circle(46, 60, 6, gap);
        b.Circle(82, 60, 6, gap);
        break;
    }
    case Icon::Home: {
        PathData house;
        house.M(64, 16).L(116, 62).L(102, 62).L(102, 108).L(26, 108).L(26, 62).L(12, 62).Z();
        house.M(54, 108).L(54, 80).Q(54, 74, 60, 74).L(68, 74).Q(74, 74, 74, 80).L(74, 108).Z();
        Paint p = Rounded(ink, 6);
        // The doorway is a second outline inside the house, and even-odd filling cuts it out.
        p.evenOdd = true;
        b.Path(house, p);
        break;
    }
    case Icon::Close:
        b.Path(PathData().M(34, 34).L(94, 94).M(94, 34).L(34, 94), Lines(ink, 17));
        break;
    case Icon::Back:
        b.Path(PathData().M(100, 64).L(30, 64).M(58, 34).L(28, 64).L(58, 94), Lines(ink, 15));
        break;
    case Icon::SoundOn:
        speaker();
        b.Path(PathData().M(78, 46).Q(90, 64, 78, 82), Lines(ink, 9));
        b.Path(PathData().M(92, 32).Q(114, 64, 92, 96), Lines(ink, 9));
        break;
    case Icon::SoundOff:
        speaker();
        // Uses a small cross beside the speaker rather than the slash of the other off icons.
        b.Path(PathData().M(80, 48).L(110, 80).M(110, 48).L(80, 80), Lines(ink, 10));
        break;
    case Icon::MusicOn:
        note();
        break;
    case Icon::MusicOff:
        note();
        slash();
        break;
    case Icon::VibrationOn:
        phone();
        b.Path(PathData().M(28, 40).L(18, 52).L(28, 64).L(18, 76).L(28, 88), Lines(ink, 7));
        b.Path(PathData().M(100, 40).L(110, 52).L(100, 64).L(110, 76).L(100, 88), Lines(ink, 7));
        break;
    case Icon::VibrationOff:
        phone();
        slash();
        break;
    case Icon::NotificationOn:
        bell();
        b.Path(PathData().M(18, 42).Q(20, 26, 32, 16), Lines(ink, 7));
        b.Path(PathData().M(110, 42).Q(108, 26, 96, 16), Lines(ink, 7));
        break;
    case Icon::NotificationOff:
        bell();
        slash();
        break;
    case Icon::ArrowLeft:
        b.Path(PathData().M(80, 26).L(42, 64).L(80, 102), Lines(ink, 17));
        break;
    case Icon::ArrowRight:
        b.Path(PathData().M(48, 26).L(86, 64).L(48, 102), Lines(ink, 17));
        break;
    case Icon::Mail:
        b.Rect(16, 30, 96, 68, 12, ink);
        b.Path(PathData().M(24, 40).L(64, 70).L(104, 40), Lines(gap, 8));
        break;
    case Icon::Document: {
        PathData page;
        page.M(30, 14)
            .L(78, 14)
            .L(100, 36)
            .L(100, 106)
            .Q(100, 114, 92, 114)
            .L(36, 114)
            .Q(28, 114, 28, 106)
            .L(28, 22)
            .Q(28, 14, 36, 14)
            .Z();
        b.Path(page, ink);
        // Fills the triangle under the page's cut corner, which reads as a fold.
        b.Path(PathData().Poly({78, 14, 100, 36, 78, 36}), gap);
        b.Path(PathData().M(42, 58).L(86, 58).M(42, 76).L(86, 76).M(42, 94).L(72, 94), Lines(gap, 7));
        break;
    }
    case Icon::StarFilled:
        b.Path(StarPath(64, 68, 50, 22, 5, 0), Rounded(ink, 10));
        break;
    case Icon::StarEmpty:
        b.Path(StarPath(64, 68, 46, 21, 5, 0), Lines(ink, 10));
        break;
    case Icon::Gold: {
        // A stack of coins with one coin standing face on in front of it.
        for (int i = 0; i < 5; ++i) {
            // Centres rise from 104 to 40 in steps of 16 while each coin is 24 high, so each one
            // covers the upper 8 units of the coin below; the groove at y + 3 stays in the visible
            // part.
            const float y = 104 - static_cast<float>(i) * 16.0f;
            b.Rect(14, y - 12, 64, 24, 12, ink);
            b.Line(24, y + 3, 68, y + 3, Lines(gap, 4));
        }
        // The gap ring spans radius 30.5 to 37.5, just outside the front coin's 30, and keeps it
        // apart from the stack in the same ink.
        b.Circle(84, 82, 34, Lines(gap, 7));
        b.Circle(84, 82, 30, ink);
        b.Circle(84, 82, 18, Lines(gap, 6));
        break;
    }
    case Icon::Hint:
        // A light bulb with its screw base and a few rays: an idea.
        b.Path(PathData()
                   .M(50, 84)
                   .C(50, 72, 34, 64, 34, 48)
                   .C(34, 30, 48, 18, 64, 18)
                   .C(80, 18, 94, 30, 94, 48)
                   .C(94, 64, 78, 72, 78, 84)
                   .Z(),
               Rounded(ink, 4));
        // The filament is drawn in gap paint, because ink on the filled bulb would not show.
        b.Path(PathData().M(54, 60).L(64, 70).L(74, 60), Lines(gap, 6));
        b.Rect(50, 90, 28, 8, 4, ink);
        b.Rect(53, 102, 22, 8, 4, ink);
        b.Path(PathData().M(16, 46).L(24, 46).M(104, 46).L(112, 46).M(26, 18).L(32, 24).M(102, 18).L(96, 24),
               Lines(ink, 8));
        break;
    case Icon::Relaxed:
        // A clock struck through: a level without one.
        b.Circle(64, 66, 40, Lines(ink, 11));
        b.Path(PathData().M(64, 42).L(64, 68).L(82, 80), Lines(ink, 9));
        slash();
        break;
    case Icon::ReducedMotion:
        // A planet standing still, its trail of speed reduced to two short strokes.
        b.Circle(78, 64, 28, ink);
        b.Path(PathData().M(14, 52).L(34, 52).M(20, 76).L(34, 76), Lines(ink, 10));
        break;
    }
}

} // namespace

std::string_view IconName(Icon icon) {
    // Indexed by the enum's value, so the order must match Icon. An entry too many fails to
    // compile, but one too few leaves an empty name at the end. The views point at literals and
    // stay valid.
    static constexpr std::string_view kNames[kIconCount] = {
        "pause",
        "play",
        "restart",
        "undo",
        "extra_tube",
        "extra_time",
        "settings",
        "shop",
        "home",
        "close",
        "back",
        "sound_on",
        "sound_off",
        "music_on",
        "music_off",
        "vibration_on",
        "vibration_off",
        "notification_on",
        "notification_off",
        "arrow_left",
        "arrow_right",
        "mail",
        "document",
        "star_filled",
        "star_empty",
        "gold",
        "hint",
        "relaxed",
        "reduced_motion",
    };
    const int i = static_cast<int>(icon);
    if (i < 0 || i >= kIconCount) return "unknown";
    return kNames[i];
}

std::string IconSvg(Icon icon) {
    // Checked before Glyph, so an invalid value gives a visible close icon and a warning instead
    // of an empty picture.
    if (static_cast<int>(icon) < 0 || static_cast<int>(icon) >= kIconCount) {
        Warn("art: no icon " + std::to_string(static_cast<int>(icon)) + "; drawing the close icon");
        icon = Icon::Close;
    }
    SvgBuilder b(128, 128);
    // The shadow: the same glyph, dark and faint, a little lower. "Gaps" (a bag's handle holes, a
    // document's lines) are where the button shows through, so they are drawn dark too.
    const Color shade = Rgb(0x0b0a24);
    b.BeginGroup(Translate(0, 4), 0.22f);
    // Ink and gap are the same here, so holes and lines merge into one dark silhouette.
    Glyph(b, icon, Paint::Fill(shade), Paint::Fill(shade));
    // Has to close before the second pass, or the white glyph would be shifted and faded as well.
    b.EndGroup();
    // Gap areas are a 35 percent dark tint laid over the white glyph, not real cut-outs.
    Glyph(b, icon, Paint::Fill(kWhite), Paint::Fill(shade, 0.35f));
    return b.Finish();
}

} // namespace vx::art
