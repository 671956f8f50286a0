// Animal: fourteen round animal faces. Each animal is its own silhouette (ears, horns, mane), and its
// kind's mark sits on its forehead or is part of it (the ram's horns, the lion's mane, the ladybug's
// spots).
#include "art/svg/marks.h"
#include "art/svg/planet_skins.h"

#include <cmath>

namespace vx::art {

namespace {

constexpr float kPi = 3.14159265f;
const Color kInk = Rgb(0x2a1b33); // eyes, noses, mouths
const Color kBlush = Rgb(0xff6f91);

// Eye and mark heights are canvas coordinates, not offsets from the head, so moving cy leaves them
// where they are. With the defaults the head spans y 34 to 242, the mark 52 to 108, and the eyes
// start at 120. A field has to be changed before the helper that reads it is called.
struct Face {
    float cx = 128, cy = 138, r = 104; // the head
    float eyeY = 134, eyeDx = 38;
    float markY = 80, markR = 28;
};

void Head(SvgBuilder& b, const Face& f, const KindHue& hue) {
    Sphere(b, f.cx, f.cy, f.r, hue.base, hue.second);
}

// Comes last in each animal, so that shade and light fall over the features too. It must see the
// same cx, cy and r as Head, or the crescent would slip off the ball.
void HeadShade(SvgBuilder& b, const Face& f) {
    SphereShade(b, f.cx, f.cy, f.r, 0.35f);
    Gloss(b, f.cx, f.cy, f.r, 0.45f);
}

void Eyes(SvgBuilder& b, const Face& f, float size = 1.0f) {
    for (int s = -1; s <= 1; s += 2) {
        const float x = f.cx + static_cast<float>(s) * f.eyeDx;
        b.Ellipse(x, f.eyeY, 11 * size, 14 * size, Paint::Fill(kInk));
        // The shift is not multiplied by s: both eyes carry their glint on the upper right, as
        // under one light.
        b.Circle(x + 4 * size, f.eyeY - 5 * size, 4.5f * size, Paint::Fill(Rgb(0xffffff)));
    }
}

void Blush(SvgBuilder& b, const Face& f, float y, float dx) {
    b.Ellipse(f.cx - dx, y, 15, 10, Paint::Fill(kBlush, 0.4f));
    b.Ellipse(f.cx + dx, y, 15, 10, Paint::Fill(kBlush, 0.4f));
}

// A pale muzzle with a nose and a small "w" mouth.
void Muzzle(SvgBuilder& b, const Face& f, Color pale, float y, float rx = 44, float ry = 32) {
    // rx and ry size only this oval; nose and mouth keep fixed offsets from y, so a smaller muzzle
    // leaves less room around them.
    b.Ellipse(f.cx, y, rx, ry, Paint::Fill(pale));
    b.Path(PathData()
               .M(f.cx - 12, y - 14)
               .Q(f.cx, y - 20, f.cx + 12, y - 14)
               .Q(f.cx + 4, y - 2, f.cx, y - 1)
               .Q(f.cx - 4, y - 2, f.cx - 12, y - 14)
               .Z(),
           Paint::Fill(kInk).WithStroke(kInk, 4));
    b.Path(PathData().M(f.cx, y - 2).L(f.cx, y + 6).Q(f.cx - 6, y + 15, f.cx - 16, y + 10),
           Paint::Stroke(kInk, 5));
    b.Path(PathData().M(f.cx, y + 6).Q(f.cx + 6, y + 15, f.cx + 16, y + 10), Paint::Stroke(kInk, 5));
}

void RoundEars(SvgBuilder& b, const Face& f, Color outer, Color inner, float dx, float y, float r) {
    for (int s = -1; s <= 1; s += 2) {
        b.Circle(f.cx + s * dx, y, r, Paint::Fill(outer));
        b.Circle(f.cx + s * dx, y + 3, r * 0.55f, Paint::Fill(inner));
    }
}

// Offsets multiplied by s mirror the ear. For the cat's right ear, dx 64 and width 42 put x at
// 192, the inner base corner at 162.6, the outer one at 217.2 and the tip at (198, 20). Call this
// before Head, which then covers the inner part of the base.
void PointedEars(SvgBuilder& b, const Face& f, Color outer, Color inner, float dx, float tipY, float baseY,
                 float width) {
    for (int s = -1; s <= 1; s += 2) {
        const float x = f.cx + s * dx;
        b.Path(PathData()
                   .M(x - s * width * 0.7f, baseY)
                   .Q(x - s * 4, tipY - 6, x + s * 6, tipY)
                   .Q(x + s * width * 0.5f, baseY - 20, x + s * width * 0.6f, baseY + 8)
                   .Z(),
               Paint::Fill(outer).WithStroke(outer, 8));
        b.Path(PathData()
                   .M(x - s * width * 0.35f, baseY)
                   .Q(x, tipY + 18, x + s * 6, tipY + 20)
                   .Q(x + s * width * 0.3f, baseY - 10, x + s * width * 0.3f, baseY + 4)
                   .Z(),
               Paint::Fill(inner));
    }
}

// Tiger and ladybug call DrawMark directly with an ink of their own; ram and lion build the mark
// into the animal instead.
void Mark(SvgBuilder& b, const Face& f, int kind) {
    DrawMark(b, kind, f.cx, f.markY, f.markR, MarkInk(kind), 0.95f, HueOf(kind).base);
}

} // namespace

// What a case draws before Head is partly hidden by the head, and what it draws afterwards lies on
// top. kMarkSun has no case of its own: it lands in default, as would a number outside the list.
std::string AnimalPlanet(int kind) {
    const KindHue hue = HueOf(kind);
    const Color pale = Lighten(hue.base, 0.72f);
    const Color deep = Darken(hue.base, 0.3f);
    SvgBuilder b(256, 256);
    Face f;
    switch (kind) {
    case kMarkRing: { // owl
        for (int s = -1; s <= 1; s += 2) {
            b.Path(PathData().Poly({128 + s * 40.0f, 50, 128 + s * 104.0f, 12, 128 + s * 92.0f, 88}),
                   Paint::Fill(deep).WithStroke(deep, 10));
        }
        f.r = 108;
        f.cy = 136;
        f.eyeY = 140;
        f.eyeDx = 42;
        f.markY = 78;
        f.markR = 27;
        Head(b, f, hue);
        // These discs repeat eyeDx 42 and eyeY 140 as plain numbers, so they must change together
        // with the fields. Their top at 106 sits just below the mark, which ends at 78 + 27 = 105.
        b.Circle(128 - 42, 140, 34, Paint::Fill(pale));
        b.Circle(128 + 42, 140, 34, Paint::Fill(pale));
        Eyes(b, f, 1.2f);
        b.Path(PathData().Poly({116, 168, 140, 168, 128, 190}),
               Paint::Fill(Rgb(0xffa62b)).WithStroke(Rgb(0xffa62b), 8));
        PathData chest;
        for (int i = -1; i <= 1; ++i)
            chest.M(128 + i * 26.0f - 9, 212).Q(128 + i * 26.0f, 222, 128 + i * 26.0f + 9, 212);
        b.Path(chest, Paint::Stroke(pale, 5, 0.8f));
        Mark(b, f, kind);
        HeadShade(b, f);
        break;
    }
    case kMarkCrescent: { // bear
        RoundEars(b, f, hue.base, pale, 72, 54, 30);
        Head(b, f, hue);
        Eyes(b, f);
        Blush(b, f, 166, 68);
        Muzzle(b, f, pale, 180);
        Mark(b, f, kind);
        HeadShade(b, f);
        break;
    }
    case kMarkWave: { // whale, spouting
        const Color spray = Lighten(hue.base, 0.6f);
        // Both jets start at y 40, while the head's top will be at 142 - 106 = 36, so Head hides
        // their roots.
        b.Path(PathData().M(128, 40).Q(124, 22, 104, 14).M(128, 40).Q(132, 22, 152, 14),
               Paint::Stroke(spray, 9));
        b.Circle(100, 12, 7, Paint::Fill(spray));
        b.Circle(156, 12, 7, Paint::Fill(spray));
        f.r = 106;
        f.cy = 142;
        f.eyeY = 146;
        f.eyeDx = 44;
        f.markY = 94;
        Head(b, f, hue);
        // Band heights count from cy, so 44 to 104 means y 186 to 246. The lower one stays under r
        // = 106, where the circle is still about 20 wide on either side.
        b.Path(BandPath(f.cx, f.cy, f.r, 44, 104, 6), Paint::Fill(pale, 0.85f));
        Eyes(b, f);
        Blush(b, f, 170, 70);
        b.Path(PathData().M(92, 172).Q(128, 196, 164, 172), Paint::Stroke(kInk, 6));
        Mark(b, f, kind);
        HeadShade(b, f);
        break;
    }
    case kMarkLeaf: { // frog
        f.cy = 146;
        f.r = 100;
        f.eyeY = 62;
        f.eyeDx = 50;
        f.markY = 116;
        f.markR = 26;
        // The eye bumps reach down to y 102, well past the head's top at 46, so Head covers their
        // lower part and the shapes merge.
        for (int s = -1; s <= 1; s += 2)
            Sphere(b, 128 + s * 50.0f, 64, 38, hue.base, hue.second);
        Head(b, f, hue);
        for (int s = -1; s <= 1; s += 2) {
            b.Circle(128 + s * 50.0f, 62, 25, Paint::Fill(Rgb(0xffffff)));
            // Pupils move 3 to the right in both eyes, not mirrored, so they look the same way.
            b.Circle(128 + s * 50.0f + 3, 66, 13, Paint::Fill(kInk));
            b.Circle(128 + s * 50.0f + 7, 61, 4.5f, Paint::Fill(Rgb(0xffffff)));
        }
        b.Path(PathData().M(74, 168).Q(128, 214, 182, 168), Paint::Stroke(Darken(hue.base, 0.5f), 7));
        Blush(b, f, 176, 74);
        Mark(b, f, kind);
        HeadShade(b, f);
        break;
    }
    case kMarkDots: { // puppy with spots and floppy ears
        Head(b, f, hue);
        for (int s = -1; s <= 1; s += 2) {
            // These ears follow Head so that they hang over the face. Positive angles turn
            // clockwise here, so both lower ends swing inwards.
            b.BeginGroup(Rotate(s * 18.0f, 128 + s * 92.0f, 104));
            b.Ellipse(128 + s * 92.0f, 112, 26, 54, Paint::Fill(Darken(hue.base, 0.42f)));
            b.EndGroup();
        }
        Eyes(b, f);
        Muzzle(b, f, pale, 180);
        b.Ellipse(128, 204, 10, 8, Paint::Fill(Rgb(0xff7a93)));
        f.markR = 30;
        f.markY = 78;
        Mark(b, f, kind);
        HeadShade(b, f);
        break;
    }
    case kMarkSpiral: { // ram with curled horns
        f.markY = 70;
        Head(b, f, hue);
        PathData wool;
        // Circles of radius 20 stand 22 apart and overlap into one fleece from x 64 to 192,
        // centred on the head.
        for (int i = 0; i < 5; ++i)
            wool.Circle(84 + i * 22.0f, 54 + (i % 2) * 6.0f, 20);
        b.Path(wool, Paint::Fill(Lighten(hue.second, 0.75f)));
        const Color horn = Rgb(0xf6e7c8);
        for (int s = -1; s <= 1; s += 2) {
            b.Circle(128 + s * 80.0f, 104, 32, Paint::Fill(Rgb(0xd9c39a)));
            // 200 and -20 degrees mirror each other (180 - 200 = -20), so the coils begin on
            // opposite sides; both then wind the same way round.
            b.Path(SpiralPath(128 + s * 80.0f, 104, 4, 28, 1.6f, s > 0 ? 200.0f : -20.0f),
                   Paint::Stroke(horn, 10));
        }
        f.eyeY = 144;
        Eyes(b, f);
        Muzzle(b, f, Lighten(hue.base, 0.6f), 186, 40, 28);
        HeadShade(b, f);
        break;
    }
    case kMarkStar: { // unicorn
        PointedEars(b, f, hue.base, pale, 64, 26, 70, 40);
        Head(b, f, hue);
        const std::string gold = b.Linear(0, 0, 1, 0, {{0, Rgb(0xffe680)}, {1, Rgb(0xf2a93b)}});
        // The horn follows Head because its base at y 58 lies on the forehead, below the head's
        // top at 34. The mark is set lower and smaller, starts at 88 - 24 = 64 and so clears the
        // horn.
        b.Path(PathData().Poly({128, 4, 146, 58, 110, 58}), Paint::Url(gold).WithStroke(Rgb(0xf7c65a), 6));
        b.Path(PathData().M(116, 42).L(140, 34).M(120, 24).L(136, 20), Paint::Stroke(Rgb(0xd98a1e), 4));
        PathData mane;
        mane.Circle(70, 58, 16).Circle(56, 80, 14).Circle(48, 104, 12);
        b.Path(mane, Paint::Fill(Lighten(hue.second, 0.5f)));
        f.markY = 88;
        f.markR = 24;
        Eyes(b, f);
        Blush(b, f, 164, 66);
        Muzzle(b, f, pale, 184, 40, 28);
        Mark(b, f, kind);
        HeadShade(b, f);
        break;
    }
    case kMarkStripes: { // tiger
        RoundEars(b, f, hue.base, Rgb(0xfff3e0), 72, 54, 28);
        Head(b, f, hue);
        const Paint stripe = Paint::Stroke(Rgb(0x5a2a12), 9);
        for (int s = -1; s <= 1; s += 2) {
            // Stripes start 104 from the middle, the head's own radius, and run inwards, so they
            // seem to wrap round the cheeks.
            b.Path(PathData().M(128 + s * 104.0f, 126).Q(128 + s * 86.0f, 130, 128 + s * 76.0f, 124), stripe);
            b.Path(PathData().M(128 + s * 100.0f, 156).Q(128 + s * 84.0f, 156, 128 + s * 74.0f, 150), stripe);
        }
        Eyes(b, f);
        Muzzle(b, f, Rgb(0xfff3e0), 180);
        // The same brown as the cheek stripes; Mark would take the pale ink that MarkInk gives
        // this kind.
        DrawMark(b, kind, 128, 78, 30, Rgb(0x5a2a12), 0.95f, hue.base);
        HeadShade(b, f);
        break;
    }
    case kMarkHeart: { // pig
        PointedEars(b, f, Darken(hue.base, 0.08f), Darken(hue.base, 0.2f), 66, 30, 70, 38);
        Head(b, f, hue);
        // May be set after Head, which reads only cx, cy and r.
        f.eyeY = 128;
        Eyes(b, f);
        Blush(b, f, 162, 70);
        b.Ellipse(128, 170, 36, 25, Paint::Fill(Darken(hue.base, 0.15f)));
        b.Ellipse(116, 170, 6, 10, Paint::Fill(Darken(hue.base, 0.5f)));
        b.Ellipse(140, 170, 6, 10, Paint::Fill(Darken(hue.base, 0.5f)));
        b.Path(PathData().M(110, 206).Q(128, 218, 146, 206), Paint::Stroke(kInk, 5));
        f.markY = 78;
        Mark(b, f, kind);
        HeadShade(b, f);
        break;
    }
    case kMarkDiamond: { // cat with whiskers
        PointedEars(b, f, hue.base, Rgb(0xffa8c8), 64, 20, 72, 42);
        Head(b, f, hue);
        Eyes(b, f);
        Muzzle(b, f, pale, 178, 40, 28);
        PathData whiskers;
        for (int s = -1; s <= 1; s += 2) {
            // Whiskers start 46 out, 6 beyond the muzzle's half-width of 40, so they stay off the
            // pale oval.
            whiskers.M(128 + s * 46.0f, 172).L(128 + s * 94.0f, 164);
            whiskers.M(128 + s * 46.0f, 182).L(128 + s * 94.0f, 186);
        }
        b.Path(whiskers, Paint::Stroke(Lighten(hue.base, 0.85f), 4));
        Mark(b, f, kind);
        HeadShade(b, f);
        break;
    }
    case kMarkCraters: { // ladybug: a black head over a spotted shell
        f.cy = 140;
        f.r = 110;
        Head(b, f, hue);
        b.Line(128, 90, 128, 250, Paint::Stroke(Rgb(0x2a1b24), 6, 0.7f));
        // Enlarged to radius 70, the mark serves as the shell's spots. Its highest crater reaches
        // up to 168 - 0.7 * 78, about 113, just below the black head, which ends at 66 + 46 = 112.
        DrawMark(b, kind, 128, 168, 70, Rgb(0x2a1b24), 1.0f, Rgb(0x000000));
        b.Path(PathData().M(110, 40).Q(96, 16, 78, 14).M(146, 40).Q(160, 16, 178, 14),
               Paint::Stroke(Rgb(0x2a1b24), 6));
        b.Circle(78, 14, 8, Paint::Fill(Rgb(0x2a1b24)));
        b.Circle(178, 14, 8, Paint::Fill(Rgb(0x2a1b24)));
        // Drawn after the seam and the antennae, so it hides the seam's start at y 90 and the
        // antennae's roots at y 40.
        b.Ellipse(128, 66, 74, 46, Paint::Fill(Rgb(0x2f2233)));
        for (int s = -1; s <= 1; s += 2) {
            b.Circle(128 + s * 28.0f, 62, 15, Paint::Fill(Rgb(0xffffff)));
            b.Circle(128 + s * 28.0f + 3, 65, 8, Paint::Fill(kInk));
        }
        b.Path(PathData().M(114, 88).Q(128, 98, 142, 88), Paint::Stroke(Rgb(0xffffff), 5));
        HeadShade(b, f);
        break;
    }
    case kMarkTriangle: { // fox
        PointedEars(b, f, hue.base, Rgb(0x3a0d1c), 66, 8, 74, 46);
        Head(b, f, hue);
        // Nothing clips this pale mask, so its points have to lie within the head: at y 150 the
        // head reaches about 103 to either side and the corners only 96, and the lowest point,
        // 242, is the head's own.
        b.Path(PathData()
                   .M(32, 150)
                   .Q(70, 128, 128, 170)
                   .Q(186, 128, 224, 150)
                   .Q(200, 236, 128, 242)
                   .Q(56, 236, 32, 150)
                   .Z(),
               Paint::Fill(Rgb(0xfff1ea)));
        f.eyeY = 140;
        Eyes(b, f);
        b.Path(PathData().M(116, 176).Q(128, 170, 140, 176).Q(134, 190, 128, 190).Q(122, 190, 116, 176).Z(),
               Paint::Fill(kInk).WithStroke(kInk, 4));
        b.Path(PathData().M(112, 202).Q(128, 214, 144, 202), Paint::Stroke(kInk, 5));
        f.markY = 82;
        Mark(b, f, kind);
        HeadShade(b, f);
        break;
    }
    case kMarkSnowflake: { // bunny
        for (int s = -1; s <= 1; s += 2) {
            // The pivot at y 70 is nearer the ears' lower end, so the tips spread outwards. Head,
            // with its top at 56, then covers the lower ends.
            b.BeginGroup(Rotate(s * 10.0f, 128 + s * 34.0f, 70));
            b.Ellipse(128 + s * 34.0f, 48, 21, 46, Paint::Fill(hue.base));
            b.Ellipse(128 + s * 34.0f, 52, 10, 34, Paint::Fill(Rgb(0xffb3cc)));
            b.EndGroup();
        }
        f.cy = 152;
        f.r = 96;
        f.eyeY = 148;
        f.eyeDx = 36;
        f.markY = 104;
        f.markR = 26;
        Head(b, f, hue);
        Eyes(b, f);
        Blush(b, f, 176, 62);
        b.Path(PathData().M(118, 172).Q(128, 166, 138, 172).Q(128, 184, 118, 172).Z(),
               Paint::Fill(Rgb(0xff8fb0)));
        b.Path(PathData().M(128, 180).Q(120, 192, 110, 188).M(128, 180).Q(136, 192, 146, 188),
               Paint::Stroke(kInk, 5));
        b.Rect(121, 188, 14, 14, 3, Paint::Fill(Rgb(0xffffff)).WithStroke(Rgb(0xc8cbd8), 2));
        Mark(b, f, kind);
        HeadShade(b, f);
        break;
    }
    default: { // lion: the mane is the sun's rays
        const Color mane = Rgb(0xf08a1c);
        PathData petals;
        for (int i = 0; i < 14; ++i) {
            // Fourteen centres at radius 100 lie about 44.5 apart, less than a petal's diameter of
            // 48, so no gap opens between them. The petals reach 124 from the middle, inside the
            // picture's 128.
            const float a = static_cast<float>(i) * 2.0f * kPi / 14.0f;
            petals.Circle(128 + 100 * std::cos(a), 128 + 100 * std::sin(a), 24);
        }
        b.Circle(128, 128, 100, Paint::Fill(mane));
        b.Path(petals, Paint::Fill(mane));
        b.Circle(128, 128, 92, Paint::Fill(Darken(mane, 0.12f)));
        f.cy = 132;
        // The face is 4 lower than the dark disc of radius 92, which leaves a rim of it 12 wide
        // above and 4 below.
        f.r = 84;
        f.eyeY = 124;
        f.eyeDx = 32;
        RoundEars(b, f, hue.base, Rgb(0xf5a623), 56, 66, 18);
        Head(b, f, hue);
        Eyes(b, f, 0.9f);
        Blush(b, f, 152, 54);
        Muzzle(b, f, Lighten(hue.base, 0.6f), 166, 36, 26);
        HeadShade(b, f);
        break;
    }
    }
    return b.Finish();
}

} // namespace vx::art
