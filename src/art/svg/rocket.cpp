#include "art/svg/rocket.h"

#include "art/svg/svg_builder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vx::art {

namespace {

// The body is drawn at 200 pixels a unit: 144 x 580.
constexpr float kUnit = 200.0f;
constexpr float kW = kRocketWidth * kUnit;
constexpr float kH = kRocketHeight * kUnit;
constexpr float kMid = kW / 2.0f;

const Color kRed = Rgb(0xff4a3d);
const Color kRedDark = Rgb(0xc21f33);
const Color kSilver = Rgb(0xaab3c9);
const Color kSteel = Rgb(0x6f7a99);

float SlotCentreY(int slot) {
    return kH / 2.0f - kRocketSlotY[slot] * kUnit;
}

// Horizontal light across a cylinder: bright a third of the way in, silver at the edges.
std::string HullGradient(SvgBuilder& b) {
    return b.Linear(0, 0, 1, 0,
                    {{0, kSilver},
                     {0.22f, Rgb(0xf4f6fb)},
                     {0.38f, Rgb(0xffffff)},
                     {0.7f, Rgb(0xe3e7f1)},
                     {1, Rgb(0x8d97b1)}});
}

// The hull's outline, shifted by (dx, dy).
PathData HullPath(float dx, float dy) {
    PathData h;
    h.M(dx + 2, dy + 44).Q(dx + 2, dy + 2, dx + 44, dy + 2).L(dx + kW - 44, dy + 2);
    h.Q(dx + kW - 2, dy + 2, dx + kW - 2, dy + 44).L(dx + kW - 2, dy + 462);
    h.Q(dx + kW - 2, dy + 500, dx + kW - 18, dy + 540).Q(dx + kW - 26, dy + 562, dx + kW - 46, dy + 562);
    h.L(dx + 46, dy + 562).Q(dx + 26, dy + 562, dx + 18, dy + 540).Q(dx + 2, dy + 500, dx + 2, dy + 462).Z();
    return h;
}

} // namespace

std::string RocketBodySvg() {
    SvgBuilder b(kW, kH);
    const std::string finGrad = b.Linear(0, 0, 0, 1, {{0, kRed}, {1, kRedDark}});

    // Side fins behind the hull, sweeping out to the corners at the base.
    for (int s = -1; s <= 1; s += 2) {
        const float edge = s < 0 ? 0.0f : kW;
        PathData fin;
        fin.M(kMid + s * 60.0f, 404);
        fin.Q(edge, 470, edge, 540);
        fin.L(edge, 566);
        fin.Q(edge, 576, kMid + s * 62.0f, 572);
        fin.L(kMid + s * 44.0f, 562);
        fin.Z();
        b.Path(fin, Paint::Url(finGrad));
    }

    // Hull: rounded top, straight sides, tapering in to the engine at the base.
    const std::string hull = HullGradient(b);
    b.Path(HullPath(0, 0), Paint::Url(hull));
    // A soft shine down the lit side, and a red band under the nose that echoes the fins.
    b.Rect(34, 14, 10, 540, 5, Paint::Fill(Rgb(0xffffff), 0.7f));
    b.Rect(9, 24, kW - 18, 12, 6, Paint::Url(finGrad));

    // Engine bell under the hull.
    const std::string bell = b.Linear(0, 0, 1, 0, {{0, kSteel}, {0.35f, Rgb(0xc5cbe0)}, {1, Rgb(0x4f5878)}});
    b.Path(PathData().Poly({kMid - 28, 560, kMid + 28, 560, kMid + 36, 580, kMid - 36, 580}),
           Paint::Url(bell));

    // Portholes: a rim each, then the glass. Neighbouring rims meet, so the four read as one column.
    const float rimR = 67.0f, glassR = kRocketPortholeDiameter * kUnit / 2.0f;
    const std::string rim =
        b.Linear(0, 0, 0.6f, 1, {{0, Rgb(0xf4f6fb)}, {0.45f, Rgb(0xc3cadb)}, {1, Rgb(0x7d88a6)}});
    PathData rims;
    for (int i = 0; i < 4; ++i)
        rims.Circle(kMid, SlotCentreY(i), rimR);
    b.Path(rims, Paint::Url(rim));
    // Each slot is a hole through the hull, not a filled disc: dark glass that the night behind shows
    // through, with the glass's highlight across its upper edge and a glint below, so that an empty slot
    // reads as empty at a glance and no planet, however pale, looks like one.
    const std::string hole =
        b.Radial(0.5f, 0.4f, 0.62f,
                 {{0, Rgb(0x2a3372), 0.74f}, {0.7f, Rgb(0x151b47), 0.84f}, {1, Rgb(0x090c26), 0.94f}});
    PathData holes, sheens, glints;
    for (int i = 0; i < 4; ++i) {
        const float cy = SlotCentreY(i);
        b.Circle(kMid, cy, glassR, Paint::Url(hole));
        holes.Circle(kMid, cy, glassR);
        // The sheen: an arc along the upper left inside edge; the glint: a short one low on the right.
        sheens.M(kMid - glassR * 0.78f, cy - glassR * 0.06f)
            .A(glassR * 0.8f, glassR * 0.8f, 0, false, true, kMid + glassR * 0.1f, cy - glassR * 0.78f);
        glints.M(kMid + 14, cy + glassR * 0.82f).Q(kMid + 36, cy + glassR * 0.7f, kMid + 46, cy + 18);
    }
    b.Path(sheens, Paint::Stroke(Rgb(0xffffff), 7, 0.42f));
    b.Path(glints, Paint::Stroke(Rgb(0xffffff), 5, 0.55f));
    b.Path(holes, Paint::Stroke(Rgb(0x5d6890), 4, 0.95f));

    // The front fin, in front of the engine.
    b.Path(PathData()
               .M(kMid - 7, 540)
               .Q(kMid, 536, kMid + 7, 540)
               .L(kMid + 9, 578)
               .Q(kMid, 582, kMid - 9, 578)
               .Z(),
           Paint::Url(finGrad));
    return b.Finish();
}

std::string RocketHeadSvg() {
    const float w = kRocketHeadWidth * kUnit, h = kRocketHeadHeight * kUnit; // 144 x 110
    SvgBuilder b(w, h);
    const std::string red =
        b.Linear(0, 0, 1, 0, {{0, Rgb(0xd6283a)}, {0.3f, Rgb(0xff6a55)}, {0.55f, kRed}, {1, Rgb(0xa51a2e)}});
    // Cone with slightly bulging flanks, a silver collar where it meets the body.
    PathData cone;
    cone.M(10, 96).C(14, 52, 42, 16, w / 2, 2).C(w - 42, 16, w - 14, 52, w - 10, 96).Z();
    b.Path(cone, Paint::Url(red));
    const std::string collar =
        b.Linear(0, 0, 1, 0, {{0, kSilver}, {0.35f, Rgb(0xffffff)}, {1, Rgb(0x8d97b1)}});
    b.Rect(4, 92, w - 8, 18, 8, Paint::Url(collar));
    // A small window near the tip and a highlight on the lit flank.
    b.Circle(w / 2, 58, 14, Paint::Fill(Rgb(0xdfe4ef)));
    b.Circle(w / 2, 58, 9, Paint::Fill(Rgb(0x1c2766)));
    b.Circle(w / 2 - 3, 55, 3, Paint::Fill(Rgb(0xffffff), 0.8f));
    b.Path(PathData().M(30, 84).Q(36, 44, 62, 14), Paint::Stroke(Rgb(0xffffff), 6, 0.45f));
    return b.Finish();
}

std::string RocketFlameSvg(int frame) {
    frame = ((frame % kRocketFlameFrames) + kRocketFlameFrames) % kRocketFlameFrames;
    const float w = kRocketFlameWidth * kUnit, h = kRocketFlameHeight * kUnit; // 100 x 180
    // Each frame stretches and sways the tongues a little differently.
    static const float kLength[4] = {1.0f, 0.88f, 0.95f, 0.82f};
    static const float kSway[4] = {0.0f, 5.0f, -4.0f, 2.0f};
    const float len = kLength[frame], sway = kSway[frame];
    SvgBuilder b(w, h);
    struct Tongue {
        float halfWidth, length;
        Color top, tip;
        float swayFactor;
    };
    const Tongue tongues[4] = {
        {40, 176, Rgb(0xff6a2b), Rgb(0xff3d2e), 1.0f},
        {32, 150, Rgb(0xff9d2e), Rgb(0xff6a2b), 0.8f},
        {22, 116, Rgb(0xffd44d), Rgb(0xffa53a), 0.6f},
        {12, 74, Rgb(0xfffbe6), Rgb(0xffe27a), 0.4f},
    };
    for (const Tongue& t : tongues) {
        const float tipY = t.length * len, tipX = w / 2 + sway * t.swayFactor;
        const std::string g = b.Linear(0, 0, 0, 1, {{0, t.top}, {0.7f, t.tip, 0.9f}, {1, t.tip, 0.0f}});
        PathData p;
        p.M(w / 2 - t.halfWidth, 0);
        p.C(w / 2 - t.halfWidth * 1.15f, tipY * 0.45f, tipX - t.halfWidth * 0.35f, tipY * 0.8f, tipX, tipY);
        p.C(tipX + t.halfWidth * 0.35f, tipY * 0.8f, w / 2 + t.halfWidth * 1.15f, tipY * 0.45f,
            w / 2 + t.halfWidth, 0);
        p.Z();
        b.Path(p, Paint::Url(g));
    }
    return b.Finish();
}

std::string RocketGlowSvg() {
    const float w = 134, h = 352; // the rocket's 72 x 290 with 31 of light all round, at 100 a unit
    SvgBuilder b(w, h);
    // Rounded rectangles one inside the other, each faint: together a soft light that is strongest at the
    // rocket's edge and fades to nothing outward.
    // Pale gold, near white at the rocket's edge: light, not a tint, against the night sky.
    constexpr int kLayers = 12;
    for (int i = 0; i < kLayers; ++i) {
        const float inset = 4.0f + 2.3f * static_cast<float>(i);
        const float t = static_cast<float>(i) / (kLayers - 1);
        b.Rect(inset, inset, w - 2 * inset, h - 2 * inset, std::max(12.0f, 52.0f - inset),
               Paint::Fill(Mix(Rgb(0xffd95e), Rgb(0xfffbe6), t), 0.13f));
    }
    return b.Finish();
}

namespace {

// The palette's festive colours: amber, go-green, red-orange, candy pink, sky blue, violet, white.
constexpr std::uint32_t kConfettiColours[kConfettiColourCount] = {0xf3c151, 0x4cd964, 0xff5a34, 0xff7ac8,
                                                                  0x5ec8ff, 0xa87bff, 0xffffff};
// A spark's core: pale, yellow, orange.
constexpr std::uint32_t kSparkColours[kSparkColourCount] = {0xfff3c4, 0xffd44d, 0xff9d2e};

void Spark(SvgBuilder& b, Color core) {
    const std::string g = b.Radial(0.5f, 0.5f, 0.5f,
                                   {{0, Rgb(0xffffff)},
                                    {0.25f, core},
                                    {0.55f, Mix(core, Rgb(0xff9d2e), 0.5f), 0.55f},
                                    {1, Rgb(0xff9d2e), 0.0f}});
    b.Circle(32, 32, 32, Paint::Url(g));
}

// A piece of confetti with a lighter half, so that it seems to fold as it flutters.
void Confetti(SvgBuilder& b, bool round, Color c) {
    const Color fold = Lighten(c, 0.35f), shade = Darken(c, 0.12f);
    if (round) {
        b.Circle(24, 24, 22, Paint::Fill(shade));
        b.Path(PathData().M(4, 24).A(20, 20, 0, false, true, 44, 24).Z(), Paint::Fill(fold));
        return;
    }
    b.Rect(1, 1, 30, 52, 6, Paint::Fill(shade));
    b.Rect(1, 1, 15, 52, 6, Paint::Fill(fold));
}

void SmokePuff(SvgBuilder& b) {
    const std::string puff =
        b.Radial(0.42f, 0.38f, 0.6f,
                 {{0, Rgb(0xffffff), 0.95f}, {0.6f, Rgb(0xe4e6f2), 0.85f}, {1, Rgb(0xb9bdd6), 0.0f}});
    const float circles[5][3] = {{64, 72, 40}, {38, 78, 26}, {92, 76, 28}, {52, 48, 28}, {80, 50, 26}};
    for (const auto& c : circles)
        b.Circle(c[0], c[1], c[2], Paint::Url(puff));
}

} // namespace

std::string EffectSvg(std::string_view kind, int variant, int percent) {
    if (percent < 1 || percent > 100 || variant < 0) return {};
    const float opacity = static_cast<float>(percent) / 100.0f;
    auto faded = [opacity](SvgBuilder& b, auto&& draw) {
        b.BeginGroup("", opacity);
        draw();
        b.EndGroup();
        return b.Finish();
    };
    if (kind == "rim" && variant == 0) {
        // The hull's outline in the warning's red-orange, a soft glow outside a firm line.
        const float m = kRocketRimMargin * kUnit;
        SvgBuilder b(kW + 2 * m, kH + 2 * m);
        return faded(b, [&] {
            const PathData outline = HullPath(m, m);
            b.Path(outline, Paint::Stroke(Rgb(0xff5a34), 2 * m, 0.35f));
            b.Path(outline, Paint::Stroke(Rgb(0xff5a34), m, 0.6f));
            b.Path(outline, Paint::Stroke(Rgb(0xff8a5c), 6, 1.0f));
        });
    }
    if (kind == "smoke" && variant == 0) {
        SvgBuilder b(128, 128);
        return faded(b, [&] { SmokePuff(b); });
    }
    if (kind == "spark" && variant < kSparkColourCount) {
        SvgBuilder b(64, 64);
        return faded(b, [&] { Spark(b, Rgb(kSparkColours[variant])); });
    }
    if ((kind == "confetti" || kind == "confetti_round") && variant < kConfettiColourCount) {
        const bool round = kind == "confetti_round";
        SvgBuilder b(round ? 48.0f : 32.0f, round ? 48.0f : 54.0f);
        return faded(b, [&] { Confetti(b, round, Rgb(kConfettiColours[variant])); });
    }
    return {};
}

std::string SmokePuffSvg() {
    SvgBuilder b(128, 128);
    SmokePuff(b);
    return b.Finish();
}

} // namespace vx::art
