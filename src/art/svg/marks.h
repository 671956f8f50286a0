#pragma once
// What the fourteen ball kinds share across skins: a hue each and a mark each, so that a kind can be
// told by shape alone. Every skin draws the same marks in its own world.

#include "art/svg/svg_builder.h"

namespace vx::art {

constexpr int kKindCount = 14;

enum MarkKind {
    kMarkRing,
    kMarkCrescent,
    kMarkWave,
    kMarkLeaf,
    kMarkDots,
    kMarkSpiral,
    kMarkStar,
    kMarkStripes,
    kMarkHeart,
    kMarkDiamond,
    kMarkCraters,
    kMarkTriangle,
    kMarkSnowflake,
    kMarkSun,
};

struct KindHue {
    Color base;   // the body
    Color second; // the far side of a two-tone body; equals base for the single-hue kinds
};

KindHue HueOf(int kind);
// The colour a mark is drawn in on a body of the kind's own hue: pale on dark and mid hues, a deep
// shade on the pale ones (lime, white, yellow) where pale would vanish.
Color MarkInk(int kind);
bool IsPaleKind(int kind);

// The mark of `kind` centred on (cx, cy), `radius` being its half-extent in pixels. `detail` is a
// second ink for inner lines (a leaf's rib, a diamond's facet); pass the body colour.
void DrawMark(SvgBuilder& b, int kind, float cx, float cy, float radius, Color ink, float opacity,
              Color detail);

// --- Geometry shared by the skins -------------------------------------------------------------------

// The part of circle (cx, cy, r) outside circle (cx + ox, cy + oy, r2): a crescent or a sliver.
PathData CrescentPath(float cx, float cy, float r, float ox, float oy, float r2);
// The part of circle (cx, cy, r) between heights y1 < y2 (relative to cy); the edges bow down by
// `bulge`, the way a latitude line does on a sphere seen slightly from above.
PathData BandPath(float cx, float cy, float r, float y1, float y2, float bulge);
// A five-pointed star (or n-pointed) as a closed polygon.
PathData StarPath(float cx, float cy, float outer, float inner, int points, float rotationDeg);
// An Archimedean spiral as a polyline, for stroking.
PathData SpiralPath(float cx, float cy, float r0, float r1, float turns, float startDeg);
PathData HeartPath(float cx, float cy, float s);

// A shaded ball: radial light from the upper left, darker towards the lower right.
void Sphere(SvgBuilder& b, float cx, float cy, float r, Color base, Color second);
// The shadow crescent on the lower right and the highlight on the upper left, drawn over everything.
void SphereShade(SvgBuilder& b, float cx, float cy, float r, float shadow);
void Gloss(SvgBuilder& b, float cx, float cy, float r, float strength);

} // namespace vx::art
