/*
 * Checks a skin and kind, then calls the generator in that row of kPlanetSkins; the default skin's
 * generator is defined here as well. DefaultPlanet paints back to front into one SvgBuilder, so
 * the order of its calls decides what covers what: far ring, sphere, bands, then mark or near
 * ring, and shade and gloss over everything.
 */
#include "art/svg/planets.h"

#include "art/items.h"
#include "art/svg/marks.h"
#include "art/svg/planet_skins.h"

#include <string>

namespace vx::art {

namespace {

// A faint band across the sphere, the planets' common texture.
void Band(SvgBuilder& b, float y1, float y2, Color c, float opacity) {
    b.Path(BandPath(kBallCentre, kBallCentre, kBallRadius, y1, y2, 10.0f), Paint::Fill(c, opacity));
}

// Two bands in one path: one shape for the rasteriser instead of two. With `pits`, two small craters
// join them, clear of the mark in the middle.
void Bands(SvgBuilder& b, float a1, float a2, float b1, float b2, Color c, float opacity, bool pits = false) {
    PathData p = BandPath(kBallCentre, kBallCentre, kBallRadius, a1, a2, 10.0f);
    PathData q = BandPath(kBallCentre, kBallCentre, kBallRadius, b1, b2, 10.0f);
    if (pits) q.Circle(64, 150, 9).Circle(190, 108, 6);
    // Each string opens with its own move and closes its shapes, so the two can simply be joined.
    b.Path(p.Str() + q.Str(), Paint::Fill(c, opacity));
}

} // namespace

std::string DefaultPlanet(int kind) {
    const float c = kBallCentre, r = kBallRadius;
    const KindHue hue = HueOf(kind);
    const Color ink = MarkInk(kind);
    SvgBuilder b(256, 256);

    // A Saturn ring passes behind the ball and in front of it.
    const float ringTilt = -16.0f;
    if (kind == kMarkRing) {
        b.BeginGroup(Rotate(ringTilt, c, c));
        // The ring's half-width is 126 against the ball's 120, so its ends still show once Sphere
        // covers the middle.
        b.Path(PathData().M(c - 126, c).A(126, 36, 0, false, true, c + 126, c),
               Paint::Stroke(Lighten(hue.base, 0.55f), 14));
        b.EndGroup();
    }

    Sphere(b, c, c, r, hue.base, hue.second);

    switch (kind) {
    case kMarkStripes:
        Bands(b, -86, -52, 52, 86, Lighten(hue.base, 0.6f), 0.85f);
        Band(b, -18, 18, Lighten(hue.base, 0.6f), 0.85f);
        break;
    case kMarkRing:
        Bands(b, -60, -36, 30, 52, Darken(hue.base, 0.3f), 0.35f);
        break;
    case kMarkWave:
    case kMarkCraters:
        break;
    default:
        Bands(b, -74, -52, 56, 76, Darken(hue.base, 0.25f), 0.22f, true);
        break;
    }

    switch (kind) {
    case kMarkRing: {
        b.BeginGroup(Rotate(ringTilt, c, c));
        b.Path(PathData().M(c - 126, c).A(126, 36, 0, false, false, c + 126, c),
               Paint::Stroke(Lighten(hue.base, 0.75f), 16));
        b.Path(PathData().M(c - 112, c + 6).A(112, 26, 0, false, false, c + 112, c + 6),
               Paint::Stroke(Darken(hue.base, 0.2f), 4, 0.6f));
        b.EndGroup();
        break;
    }
    // The three bands above already are this kind's mark, so DrawMark is skipped, as it is for the
    // ring.
    case kMarkStripes:
        break;
    default:
        DrawMark(b, kind, c, c, 66, ink, 0.95f, hue.base);
        break;
    }

    SphereShade(b, c, c, r, 0.5f);
    Gloss(b, c, c, r, 0.55f);
    return b.Finish();
}

std::string PlanetSvg(int skin, int kind) {
    if (skin < 0 || skin >= kPlanetSkinCount || kind < 0 || kind >= kPlanetKindCount) {
        Warn("art: no planet for skin " + std::to_string(skin) + " kind " + std::to_string(kind) +
             "; drawing the default one");
        // One bad argument resets both: skin 2 with kind 14 becomes skin 0, kind 0.
        skin = 0;
        kind = 0;
    }
    return kPlanetSkins[skin].planet(kind);
}

} // namespace vx::art
