// Fruit: fourteen fruits, whole or sliced, each wearing its kind's mark as a natural part of it
// (a blueberry's crown ring, a kiwi's seeds, a star fruit's star, a lemon's segments).
#include "art/svg/marks.h"
#include "art/svg/planet_skins.h"

#include <cmath>

namespace vx::art {

namespace {

constexpr float kC = kBallCentre;
constexpr float kR = kBallRadius;
constexpr float kPi = 3.14159265f;
const Color kStemBrown = Rgb(0x7a4a2c);
const Color kSeedDark = Rgb(0x2b1a14);

// The callers draw the stem after WholeShade, so the shading of the fruit does not fall across it.
void Stem(SvgBuilder& b, float x, float y) {
    b.Ellipse(x, y + 6, 16, 7, Paint::Fill(Rgb(0x000000), 0.18f)); // the dimple it grows from
    b.Path(PathData().M(x, y + 6).Q(x + 2, y - 10, x + 12, y - 22), Paint::Stroke(kStemBrown, 9));
}

// A seed as a small teardrop pointing at angle `deg` (0 = up).
void Seed(SvgBuilder& b, float x, float y, float deg, float size, Color c) {
    // The teardrop is drawn about the origin with its tip at -10, so dividing size by 10 makes
    // size the distance from centre to tip. Size 16 gives a tip 16 out and a blunt end 12.8 the
    // other way.
    b.BeginGroup(Place(x, y, size / 10.0f, deg));
    b.Path(PathData().M(0, -10).C(6, -4, 6, 6, 0, 8).C(-6, 6, -6, -4, 0, -10).Z(), Paint::Fill(c));
    b.EndGroup();
}

// A cut fruit seen face on: rind, pith and flesh rings, lit evenly.
void Slice(SvgBuilder& b, Color rind, Color pith, Color flesh, float pithR, float fleshR) {
    // The discs are stacked from largest to smallest and each hides the middle of the one before.
    // The rings show only while kR > pithR > fleshR; radii of 112 and 104 leave a pith ring 8
    // wide.
    b.Circle(kC, kC, kR, Paint::Fill(rind));
    b.Circle(kC, kC, pithR, Paint::Fill(pith));
    const std::string g =
        b.Radial(0.5f, 0.5f, 0.5f, {{0, Lighten(flesh, 0.35f)}, {0.7f, flesh}, {1, Darken(flesh, 0.08f)}});
    b.Circle(kC, kC, fleshR, Paint::Url(g));
}

void SliceShade(SvgBuilder& b) {
    // A cut face is flat: only a faint shade at the bottom and a wet shine at the top.
    b.Path(CrescentPath(kC, kC, kR, 0, -14, kR), Paint::Fill(Rgb(0x0b0830), 0.22f));
    // The offset is positive here and negative above: moving the cut-out down leaves the sliver at
    // the top, moving it up leaves it at the bottom.
    b.Path(CrescentPath(kC, kC, kR - 16, 0, 10, kR - 18), Paint::Fill(Rgb(0xffffff), 0.18f));
}

void WholeFruit(SvgBuilder& b, const KindHue& hue) {
    Sphere(b, kC, kC, kR, hue.base, hue.second);
}

// Belongs after the marks on the skin, which should be shaded with it, and before stems, which
// stand clear of the surface.
void WholeShade(SvgBuilder& b) {
    SphereShade(b, kC, kC, kR, 0.45f);
    Gloss(b, kC, kC, kR, 0.6f);
}

} // namespace

// Each case does its own shading, since whole and cut fruit are lit differently. Whole fruit goes
// WholeFruit, skin details, WholeShade, then any stem; a cut one goes Slice, details, SliceShade.
// A new case must follow one of these orders, because nothing is added after the switch but
// Finish(). Kinds not listed become the lemon.
std::string FruitPlanet(int kind) {
    const KindHue hue = HueOf(kind);
    SvgBuilder b(256, 256);
    switch (kind) {
    case kMarkRing: { // blueberry with its crown
        WholeFruit(b, hue);
        b.Circle(kC, kC - 6, 96, Paint::Fill(Lighten(hue.base, 0.4f), 0.14f)); // the dusty bloom
        const Color crown = Lighten(hue.base, 0.6f);
        b.Circle(kC, kC, 58, Paint::Fill(Darken(hue.base, 0.25f), 0.5f));
        PathData nubs;
        for (int i = 0; i < 5; ++i) {
            // Taking off a quarter turn puts the first nub at the top, with the rest 72 degrees
            // apart.
            const float a = static_cast<float>(i) * 2.0f * kPi / 5.0f - kPi / 2.0f;
            nubs.Circle(kC + 58 * std::cos(a), kC + 58 * std::sin(a), 8);
        }
        b.Path(nubs, Paint::Fill(crown));
        b.Circle(kC, kC, 30, Paint::Fill(Darken(hue.base, 0.5f)));
        // A stroke of 22 on radius 42 covers 31 to 53, so it just clears the dark centre of radius
        // 30. The nubs reach in to 50 and share the crown colour, so they merge with the ring into
        // one shape.
        b.Circle(kC, kC, 42, Paint::Stroke(crown, 22));
        WholeShade(b);
        break;
    }
    case kMarkCrescent: { // plum with a moon-shaped bloom
        WholeFruit(b, hue);
        DrawMark(b, kMarkCrescent, kC - 8, kC + 10, 70, Lighten(hue.base, 0.7f), 0.9f, hue.base);
        WholeShade(b);
        Stem(b, kC + 4, 34);
        break;
    }
    case kMarkWave: { // melon with wavy stripes
        WholeFruit(b, hue);
        DrawMark(b, kMarkWave, kC, kC + 4, 96, Darken(hue.base, 0.35f), 0.7f, hue.base);
        WholeShade(b);
        Stem(b, kC, 30);
        break;
    }
    case kMarkLeaf: { // green apple with a leaf
        WholeFruit(b, hue);
        b.Circle(kC + 30, kC + 38, 54, Paint::Fill(Rgb(0xfff27a), 0.18f)); // a blush of ripeness
        WholeShade(b);
        Stem(b, kC - 6, 34);
        b.BeginGroup(Rotate(10.0f, kC + 44, kC - 50));
        DrawMark(b, kMarkLeaf, kC + 44, kC - 50, 60, Darken(hue.base, 0.4f), 1.0f, Lighten(hue.base, 0.5f));
        b.EndGroup();
        break;
    }
    case kMarkDots: { // kiwi slice: a ring of dark seeds
        Slice(b, Rgb(0x6b5a2a), Darken(hue.base, 0.1f), hue.base, 112, 104);
        for (int i = 0; i < 24; ++i) {
            const float a = static_cast<float>(i) * 2.0f * kPi / 24.0f;
            // The pale rays start at 34, just outside the core's widest radius of 32, and end at
            // 92, within the flesh of 104.
            b.Line(kC + 34 * std::cos(a), kC + 34 * std::sin(a), kC + 92 * std::cos(a), kC + 92 * std::sin(a),
                   Paint::Stroke(Lighten(hue.base, 0.45f), 3, 0.45f));
        }
        b.Ellipse(kC, kC, 32, 28, Paint::Fill(Lighten(hue.base, 0.72f)));
        for (int i = 0; i < 10; ++i) {
            const float a = static_cast<float>(i) * 2.0f * kPi / 10.0f;
            // Adding 90 turns a position angle into the seed's own angle, where 0 is up. At a = 0
            // the seed sits to the right of centre and is turned 90 degrees, so its tip points
            // outwards.
            Seed(b, kC + 56 * std::cos(a), kC + 56 * std::sin(a), a * 180.0f / kPi + 90.0f, 16, kSeedDark);
        }
        SliceShade(b);
        break;
    }
    case kMarkSpiral: { // a rolled fruit sweet, cut across
        Slice(b, Darken(hue.second, 0.25f), Lighten(hue.second, 0.2f), hue.base, 110, 104);
        DrawMark(b, kMarkSpiral, kC, kC, 100, Lighten(hue.second, 0.5f), 0.95f, hue.base);
        SliceShade(b);
        break;
    }
    case kMarkStar: { // star fruit slice
        Slice(b, Darken(hue.second, 0.2f), Lighten(hue.base, 0.3f), Mix(hue.base, hue.second, 0.4f), 112,
              104);
        DrawMark(b, kMarkStar, kC, kC - 4, 86, Lighten(hue.base, 0.72f), 1.0f, hue.base);
        for (int i = 0; i < 5; ++i) {
            const float a = static_cast<float>(i) * 2.0f * kPi / 5.0f - kPi / 2.0f;
            Seed(b, kC + 22 * std::cos(a), kC - 2 + 22 * std::sin(a), a * 180.0f / kPi + 90.0f, 10,
                 Darken(hue.second, 0.35f));
        }
        SliceShade(b);
        break;
    }
    case kMarkStripes: { // a ribbed orange
        WholeFruit(b, hue);
        const Paint rib = Paint::Stroke(Darken(hue.base, 0.22f), 12, 0.8f);
        // Both ellipses have the same height, so they meet at the top and bottom like lines of
        // longitude. Each one supplies a left and a right rib, four in all.
        b.Ellipse(kC, kC, 44, kR - 4, rib);
        b.Ellipse(kC, kC, 86, kR - 4, rib);
        b.Ellipse(kC + 40, kC, 18, 100, Paint::Fill(Lighten(hue.base, 0.4f), 0.35f));
        WholeShade(b);
        Stem(b, kC, 30);
        break;
    }
    case kMarkHeart: { // strawberry slice with its pale heart
        Slice(b, Darken(hue.base, 0.2f), hue.base, hue.base, 116, 112);
        b.Path(HeartPath(kC, kC + 2, 86), Paint::Fill(Lighten(hue.base, 0.7f)));
        for (int i = 0; i < 14; ++i) {
            const float a = static_cast<float>(i) * 2.0f * kPi / 14.0f;
            // With size 9 at radius 100 the tips reach 109, which keeps them inside the flesh edge
            // at 112.
            Seed(b, kC + 100 * std::cos(a), kC + 100 * std::sin(a), a * 180.0f / kPi + 90.0f, 9,
                 Rgb(0xffe27a));
        }
        SliceShade(b);
        break;
    }
    case kMarkDiamond: { // grapes in a diamond bunch
        // The bunch has no Slice beneath it; a pale disc with a rim takes its place, and the usual
        // SliceShade still closes the case.
        b.Circle(kC, kC, kR, Paint::Fill(Lighten(hue.base, 0.55f)));
        b.Circle(kC, kC, kR, Paint::Stroke(Lighten(hue.base, 0.3f), 8));
        const int rows[5] = {1, 2, 3, 2, 1};
        const float g = 26, step = 44;
        const std::string grape =
            b.Radial(0.35f, 0.3f, 0.75f,
                     {{0, Lighten(hue.base, 0.35f)}, {0.55f, hue.base}, {1, Darken(hue.base, 0.4f)}});
        for (int row = 0; row < 5; ++row) {
            for (int i = 0; i < rows[row]; ++i) {
                // Centres each row on kC. Three grapes sit at -44, 0 and 44, and two at -22 and
                // 22; dividing by 2.0f keeps the half step that whole-number division would lose.
                // Grapes are 52 across but only 44 apart, so neighbours overlap and later ones lie
                // on top.
                const float x = kC + (static_cast<float>(i) - (rows[row] - 1) / 2.0f) * step;
                const float y = kC + (static_cast<float>(row) - 2.0f) * step * 0.92f;
                b.Circle(x, y, g, Paint::Url(grape));
                b.Circle(x - 8, y - 9, 6, Paint::Fill(Rgb(0xffffff), 0.6f));
            }
        }
        // The stem starts about 101 above the centre, while the top grape reaches 107, so it is
        // rooted in the grape without a gap.
        b.Path(PathData().M(kC, kC - 2 * step * 0.92f - 20).Q(kC + 6, kC - 112, kC + 18, kC - 118),
               Paint::Stroke(kStemBrown, 8));
        SliceShade(b);
        break;
    }
    case kMarkCraters: { // lychee with deep pits
        WholeFruit(b, hue);
        DrawMark(b, kMarkCraters, kC + 4, kC + 4, 92, Darken(hue.base, 0.3f), 0.9f, Rgb(0x000000));
        WholeShade(b);
        Stem(b, kC - 2, 32);
        break;
    }
    case kMarkTriangle: { // watermelon slice
        Slice(b, Rgb(0x2e8a3e), Rgb(0xeaf6d6), hue.base, 110, 100);
        DrawMark(b, kMarkTriangle, kC, kC + 6, 70, Lighten(hue.base, 0.6f), 1.0f, hue.base);
        // Offsets from the centre, placed by hand around the triangle. The lowest seed, at 86,
        // ends at 96.4 and so stays within the flesh radius of 100.
        const float seeds[6][2] = {{-58, 58}, {58, 58}, {0, -70}, {-72, -8}, {72, -8}, {0, 86}};
        for (const auto& s : seeds)
            Seed(b, kC + s[0], kC + s[1], 0, 13, kSeedDark);
        SliceShade(b);
        break;
    }
    case kMarkSnowflake: { // coconut half, white inside
        Slice(b, Rgb(0x7a4d2e), Rgb(0xfdfdff), hue.base, 112, 100);
        DrawMark(b, kMarkSnowflake, kC, kC, 74, MarkInk(kind), 1.0f, hue.base);
        SliceShade(b);
        break;
    }
    default: { // lemon slice: the segments are the sun's rays
        Slice(b, Rgb(0xf2b705), Rgb(0xfff7d1), hue.base, 112, 102);
        const Paint pith = Paint::Stroke(Rgb(0xfff7d1), 8);
        for (int i = 0; i < 8; ++i) {
            // The extra 22.5 degrees sets the walls between the axes, so that segments are centred
            // on up, down, left and right. The first segment spans -22.5 to 22.5.
            const float a = static_cast<float>(i) * kPi / 4.0f + kPi / 8.0f;
            b.Line(kC + 22 * std::cos(a), kC + 22 * std::sin(a), kC + 100 * std::cos(a),
                   kC + 100 * std::sin(a), pith);
        }
        // Drawn after the walls to cover their inner ends, which begin at this same radius.
        b.Circle(kC, kC, 22, Paint::Fill(Rgb(0xfff7d1)));
        SliceShade(b);
        break;
    }
    }
    return b.Finish();
}

} // namespace vx::art
