// Emoji: fourteen expressive faces whose eyes or mouths are their kind's mark (star eyes, heart eyes,
// spiral eyes...). SmileFaces: fourteen smiling balls wearing their mark on the brow.
#include "art/svg/marks.h"
#include "art/svg/planet_skins.h"

#include <cmath>

namespace vx::art {

namespace {

// Much of the artwork below is written as offsets from kC, but several mouths, brows and the
// sunglasses use plain numbers laid out evenly about x = 128. Changing kC moves only the first
// kind, so the two would drift apart.
constexpr float kC = kBallCentre;
constexpr float kR = kBallRadius;
constexpr float kPi = 3.14159265f;
const Color kInk = Rgb(0x3a1d2b);
const Color kMouth = Rgb(0x7a2038);
const Color kTongue = Rgb(0xff7d98);
const Color kWhite = Rgb(0xffffff);

void Ball(SvgBuilder& b, const KindHue& hue) {
    Sphere(b, kC, kC, kR, hue.base, hue.second);
}

// Goes on after the face features, so that eyes and mouth take the same shadow and shine as the
// ball. Both public functions call it as their last drawing step.
void BallShade(SvgBuilder& b) {
    SphereShade(b, kC, kC, kR, 0.35f);
    Gloss(b, kC, kC, kR, 0.5f);
}

void DotEyes(SvgBuilder& b, float y, float dx, float rx = 12, float ry = 16) {
    for (int s = -1; s <= 1; s += 2) {
        b.Ellipse(kC + s * dx, y, rx, ry, Paint::Fill(kInk));
        // The glint is shifted right in both eyes instead of being mirrored, so the light seems to
        // come from one side. With the default 12 by 16 eye it sits 4.2 right and 6.4 up, with a
        // radius of 4.56.
        b.Circle(kC + s * dx + rx * 0.35f, y - ry * 0.4f, rx * 0.38f, Paint::Fill(kWhite));
    }
}

void Blush(SvgBuilder& b, float y, float dx, float opacity = 0.35f) {
    b.Ellipse(kC - dx, y, 17, 11, Paint::Fill(Rgb(0xff5f86), opacity));
    b.Ellipse(kC + dx, y, 17, 11, Paint::Fill(Rgb(0xff5f86), opacity));
}

// An open smile: a D-shaped mouth with a tongue resting at the bottom.
void OpenSmile(SvgBuilder& b, float y, float w, float depth) {
    b.Path(PathData()
               .M(kC - w, y)
               .Q(kC, y - 6, kC + w, y)
               .Q(kC + w * 0.9f, y + depth * 1.6f, kC, y + depth * 1.5f)
               .Q(kC - w * 0.9f, y + depth * 1.6f, kC - w, y)
               .Z(),
           Paint::Fill(kMouth).WithStroke(kMouth, 6));
    // The tongue reaches down to 1.05 + 0.38 = 1.43 times depth, just short of the mouth's lowest
    // point at 1.5. With depth 26 that is 37.2 against 39. Larger factors here would push it
    // through the lip.
    b.Ellipse(kC, y + depth * 1.05f, w * 0.45f, depth * 0.38f, Paint::Fill(kTongue));
}

// With level ends, a quadratic curve gets only halfway to its control point, so the control sits
// at twice the depth to make the smile bottom out at y + depth. For y = 162 and depth 18 the
// control is at 198 and the lowest point at 180.
void ClosedSmile(SvgBuilder& b, float y, float w, float depth, float width = 8) {
    b.Path(PathData().M(kC - w, y).Q(kC, y + depth * 2, kC + w, y), Paint::Stroke(kInk, width));
}

// Both eyes get the same mark, moved but not mirrored, so a lopsided mark faces the same way in
// each.
void MarkEyes(SvgBuilder& b, int kind, float y, float dx, float r, Color ink, Color detail) {
    DrawMark(b, kind, kC - dx, y, r, ink, 1.0f, detail);
    DrawMark(b, kind, kC + dx, y, r, ink, 1.0f, detail);
}

} // namespace

// Paints in layers: the ball, one case's features, then the shading shared by all faces after the
// switch. A case has to leave by break, because returning early would skip that shading. A kind
// without a case of its own lands in default and gets the sun face.
std::string EmojiPlanet(int kind) {
    const KindHue hue = HueOf(kind);
    SvgBuilder b(256, 256);
    Ball(b, hue);
    switch (kind) {
    case kMarkRing: { // astonished: ring eyes, a round little mouth
        for (int s = -1; s <= 1; s += 2) {
            b.Circle(kC + s * 42.0f, 112, 26, Paint::Fill(kWhite).WithStroke(kInk, 9));
            b.Circle(kC + s * 42.0f, 114, 9, Paint::Fill(kInk));
            b.Path(PathData().M(kC + s * 24.0f, 70).Q(kC + s * 44.0f, 58, kC + s * 64.0f, 70),
                   Paint::Stroke(kInk, 7));
        }
        b.Circle(kC, 180, 16, Paint::Fill(kMouth).WithStroke(kInk, 8));
        break;
    }
    case kMarkCrescent: { // laughing, eyes closed into crescents
        for (int s = -1; s <= 1; s += 2) {
            // The turn is centred on the eye itself, so the crescent rotates in place. The group
            // has to be closed before the next eye, or the rotations would add up.
            b.BeginGroup(Rotate(127.0f, kC + s * 40.0f, 112));
            DrawMark(b, kMarkCrescent, kC + s * 40.0f, 112, 28, kInk, 1.0f, kInk);
            b.EndGroup();
        }
        Blush(b, 148, 70);
        OpenSmile(b, 152, 50, 26);
        break;
    }
    case kMarkWave: { // woozy: a long wavy mouth
        DotEyes(b, 110, 40);
        b.Path(PathData().M(76, 92).Q(92, 82, 104, 90).M(152, 90).Q(164, 82, 180, 92),
               Paint::Stroke(kInk, 6));
        // The control points alternate 16 above and 16 below the baseline of 174, and the curve
        // goes half as far, so the mouth swings between 166 and 182.
        b.Path(PathData()
                   .M(78, 174)
                   .Q(90, 158, 103, 174)
                   .Q(116, 190, 128, 174)
                   .Q(140, 158, 153, 174)
                   .Q(166, 190, 178, 174),
               Paint::Stroke(kInk, 10));
        b.Path(PathData().M(206, 70).Q(196, 92, 204, 98).Q(214, 102, 216, 90).Q(216, 82, 206, 70).Z(),
               Paint::Fill(Rgb(0xbdeeff)));
        break;
    }
    case kMarkLeaf: { // a sprout growing from the head
        b.Path(PathData().M(kC, 54).Q(kC - 2, 34, kC + 6, 22), Paint::Stroke(Darken(hue.base, 0.45f), 7));
        DrawMark(b, kMarkLeaf, kC + 34, 44, 34, Lighten(hue.base, 0.45f), 1.0f, Darken(hue.base, 0.35f));
        // The second leaf is the same mark given a quarter turn about its own centre, which points
        // it away from the first.
        b.BeginGroup(Rotate(-90.0f, kC - 26, 46));
        DrawMark(b, kMarkLeaf, kC - 26, 46, 26, Lighten(hue.base, 0.45f), 1.0f, Darken(hue.base, 0.35f));
        b.EndGroup();
        DotEyes(b, 118, 38);
        Blush(b, 150, 66);
        ClosedSmile(b, 162, 34, 18);
        break;
    }
    case kMarkDots: { // freckled and grinning
        PathData spots;
        for (int i = 0; i < 9; ++i) {
            // y grows downwards, so negative angles lie on the upper half. The nine spots run from
            // -18 to -162 degrees in steps of 18, and i = 4 lands at -90, the top of the head.
            const float a = -kPi * 0.1f - static_cast<float>(i) * kPi * 0.8f / 8.0f;
            spots.Circle(kC + 94 * std::cos(a), kC + 94 * std::sin(a), 12);
        }
        b.Path(spots, Paint::Fill(MarkInk(kind), 0.9f));
        DotEyes(b, 118, 38);
        PathData freckles;
        for (int s = -1; s <= 1; s += 2) {
            freckles.Circle(kC + s * 62.0f, 150, 6)
                .Circle(kC + s * 76.0f, 142, 6)
                .Circle(kC + s * 76.0f, 158, 6);
        }
        b.Path(freckles, Paint::Fill(MarkInk(kind)));
        OpenSmile(b, 160, 40, 20);
        break;
    }
    case kMarkSpiral: { // dizzy
        for (int s = -1; s <= 1; s += 2) {
            b.Circle(kC + s * 42.0f, 112, 28, Paint::Fill(kWhite));
            // The last argument differs by half a turn between the eyes, so the two spirals are
            // not plain copies of each other.
            b.Path(SpiralPath(kC + s * 42.0f, 112, 2, 22, 2.2f, s > 0 ? 0.0f : 180.0f),
                   Paint::Stroke(kInk, 6));
        }
        b.Path(PathData().M(96, 176).Q(112, 164, 128, 176).Q(144, 188, 160, 176), Paint::Stroke(kInk, 8));
        break;
    }
    case kMarkStar: { // star-struck
        MarkEyes(b, kMarkStar, 110, 42, 30, Rgb(0xffd84a), Rgb(0xffd84a));
        OpenSmile(b, 158, 48, 24);
        break;
    }
    case kMarkStripes: { // grimacing: a row of teeth
        DotEyes(b, 108, 40, 11, 14);
        b.Path(PathData().M(74, 84).Q(90, 76, 104, 86).M(152, 86).Q(166, 76, 182, 84),
               Paint::Stroke(kInk, 6));
        b.Rect(72, 150, 112, 50, 24, Paint::Fill(kWhite).WithStroke(kInk, 8));
        PathData teeth;
        // Four dividers cut the 112 wide mouth into five teeth of 22.4, the first at x = 94.4 and
        // the last at 161.6. They run from 152 to 198, inside the box's 150 to 200, and the
        // horizontal line at 175 halves its height.
        for (int i = 1; i < 5; ++i)
            teeth.M(72 + i * 22.4f, 152).L(72 + i * 22.4f, 198);
        teeth.M(74, 175).L(182, 175);
        b.Path(teeth, Paint::Stroke(kInk, 5));
        break;
    }
    case kMarkHeart: { // in love
        MarkEyes(b, kMarkHeart, 110, 42, 30, Rgb(0xe8174f), Rgb(0xe8174f));
        ClosedSmile(b, 160, 38, 20);
        break;
    }
    case kMarkDiamond: { // dazzled: gems for eyes and a sly smile
        MarkEyes(b, kMarkDiamond, 110, 42, 30, Rgb(0xc9f6ff), Rgb(0x3a7bd5));
        // The right corner ends 12 higher than the left, which makes the smile lopsided.
        b.Path(PathData().M(92, 168).Q(130, 190, 166, 156), Paint::Stroke(kInk, 8));
        break;
    }
    case kMarkCraters: { // a moon face with craters on its brow
        DrawMark(b, kMarkCraters, kC - 8, 68, 44, Darken(hue.base, 0.25f), 1.0f, Rgb(0x000000));
        for (int s = -1; s <= 1; s += 2) {
            // The control point lies below the ends, so each lid sags from 128 to 134 and reads as
            // closed.
            b.Path(PathData().M(kC + s * 40.0f - 16, 128).Q(kC + s * 40.0f, 140, kC + s * 40.0f + 16, 128),
                   Paint::Stroke(kInk, 7));
        }
        Blush(b, 150, 66, 0.45f);
        ClosedSmile(b, 168, 26, 12);
        break;
    }
    case kMarkTriangle: { // furious, shouting a triangle
        for (int s = -1; s <= 1; s += 2) {
            // Brows slope down towards the nose, from 78 at the outer end to 96 at the inner one.
            // Swapping those heights would turn anger into worry.
            b.Line(kC + s * 66.0f, 78, kC + s * 20.0f, 96, Paint::Stroke(kInk, 10));
        }
        DotEyes(b, 116, 40, 11, 13);
        DrawMark(b, kMarkTriangle, kC, 176, 40, Rgb(0x2e0a16), 1.0f, kMouth);
        b.Ellipse(kC, 194, 16, 7, Paint::Fill(kTongue));
        break;
    }
    case kMarkSnowflake: { // frozen: snowflakes for eyes, blue cheeks
        MarkEyes(b, kMarkSnowflake, 110, 42, 30, MarkInk(kind), MarkInk(kind));
        // Drawn by hand because Blush has its pink built in.
        b.Ellipse(kC - 70, 150, 18, 11, Paint::Fill(Rgb(0x8fb8ff), 0.5f));
        b.Ellipse(kC + 70, 150, 18, 11, Paint::Fill(Rgb(0x8fb8ff), 0.5f));
        b.Path(PathData().M(100, 172).L(112, 164).L(124, 172).L(136, 164).L(148, 172).L(160, 164),
               Paint::Stroke(kInk, 6));
        break;
    }
    default: { // the sun in shades
        PathData rays;
        for (int i = 0; i < 12; ++i) {
            const float a = static_cast<float>(i) * kPi / 6.0f;
            const float ca = std::cos(a), sa = std::sin(a), ct = std::cos(a + 0.5f * kPi),
                        st = std::sin(a + 0.5f * kPi);
            // Each ray is a triangle with its tip at radius 114 and its base at 92. The angle a +
            // 90 degrees gives the sideways direction, along which the base spreads 10 each way.
            // For i = 0 the tip is at (kC + 114, kC) and the base corners at (kC + 92, kC + 10)
            // and (kC + 92, kC - 10).
            rays.Poly({kC + 114 * ca, kC + 114 * sa, kC + 92 * ca + 10 * ct, kC + 92 * sa + 10 * st,
                       kC + 92 * ca - 10 * ct, kC + 92 * sa - 10 * st});
        }
        b.Path(rays, Paint::Fill(MarkInk(kind)).WithStroke(MarkInk(kind), 6));
        b.Circle(kC, kC, 88, Paint::Stroke(Darken(hue.base, 0.08f), 4, 0.6f));
        // Both lenses and the bridge are one outline: along the top bar, round the right lens,
        // across the bridge at y = 116 from x = 132 to 124, then round the left lens.
        b.Path(PathData()
                   .M(62, 98)
                   .L(194, 98)
                   .L(190, 116)
                   .Q(186, 140, 160, 140)
                   .Q(136, 140, 132, 116)
                   .L(124, 116)
                   .Q(120, 140, 96, 140)
                   .Q(70, 140, 66, 116)
                   .Z(),
               Paint::Fill(Rgb(0x2b2140)));
        b.Path(PathData().M(78, 108).L(96, 108).M(144, 108).L(162, 108), Paint::Stroke(kWhite, 5, 0.6f));
        ClosedSmile(b, 166, 36, 16);
        break;
    }
    }
    BallShade(b);
    return b.Finish();
}

// Unlike EmojiPlanet, this has no branch per kind: each one gets the same face, and only the mark
// and colours change. The mark is centred at y = 82 to leave room for the eyes at 152.
std::string SmileFacePlanet(int kind) {
    const KindHue hue = HueOf(kind);
    SvgBuilder b(256, 256);
    Ball(b, hue);
    DrawMark(b, kind, kC, 82, 44, MarkInk(kind), 0.95f, hue.base);
    // Pale kinds take a fixed dark brown for eyes and mouth, while the others use a darkened form
    // of their own colour.
    const Color ink = IsPaleKind(kind) ? Rgb(0x3a2a2a) : Darken(hue.base, 0.6f);
    for (int s = -1; s <= 1; s += 2) {
        b.Ellipse(kC + s * 30.0f, 152, 9, 12, Paint::Fill(ink));
        b.Circle(kC + s * 30.0f + 3, 147, 3.5f, Paint::Fill(kWhite));
    }
    Blush(b, 174, 56, 0.4f);
    b.Path(PathData().M(kC - 26, 174).Q(kC, 200, kC + 26, 174), Paint::Stroke(ink, 7));
    BallShade(b);
    return b.Finish();
}

} // namespace vx::art
