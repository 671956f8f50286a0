#include "art/svg/backgrounds.h"

#include "art/items.h"

#include "art/svg/marks.h"
#include "art/svg/svg_builder.h"

#include <cmath>
#include <cstdint>

namespace vx::art {

namespace {

constexpr float kPi = 3.14159265f;

// xorshift32: tiny, and the same sky on every machine.
class Rng {
public:
    explicit Rng(std::uint32_t seed) : _s(seed != 0 ? seed : 0x9e3779b9u) {}
    std::uint32_t Next() {
        _s ^= _s << 13;
        _s ^= _s >> 17;
        _s ^= _s << 5;
        return _s;
    }
    float Unit() { return static_cast<float>(Next() >> 8) * (1.0f / 16777216.0f); }
    float Range(float a, float b) { return a + (b - a) * Unit(); }

private:
    std::uint32_t _s;
};

// The canvas and how the composition scales: positions follow the screen's own width and height,
// sizes follow `s`, so a tablet gets a wider sky rather than stretched shapes.
struct Canvas {
    float w, h, s;
    bool tablet;
};

Canvas MakeCanvas(bool tablet) {
    const float w = static_cast<float>(tablet ? kTabletBackgroundWidth : kPhoneBackgroundWidth);
    const float h = static_cast<float>(tablet ? kTabletBackgroundHeight : kPhoneBackgroundHeight);
    return {w, h, std::sqrt((w / 1080.0f) * (h / 1920.0f)), tablet};
}

// Where each sky puts the shapes that draw the eye. The top of a screen belongs to the pause button, the
// clock and the gold counter: on a phone's picture (and the taller phones that crop its sides) the only
// room up there is between the pause button and the clock, about a third of the way across; the rest sits
// lower, beside or behind the board's top row. A tablet's picture is also what a desktop window shows,
// cropped to its middle (from 29 % to 71 % of its height): nothing there may come near 29 % to 33 %.
struct Spot {
    float x, y, size; // centre in pixels; the size each shape is drawn at
};
// Where a shape goes on each picture, in fractions of its width and height, and its size at the phone's.
struct Placement {
    float phoneX, phoneY, tabletX, tabletY, size;
};
Spot At(const Canvas& c, const Placement& p) {
    return c.tablet ? Spot{c.w * p.tabletX, c.h * p.tabletY, p.size * c.s}
                    : Spot{c.w * p.phoneX, c.h * p.phoneY, p.size * c.s};
}

constexpr Placement kRingedPlanet{0.318f, 0.085f, 0.3f, 0.07f, 30};
constexpr Placement kMarsMoon{0.32f, 0.08f, 0.29f, 0.07f, 26}, kMarsSmallMoon{0.88f, 0.21f, 0.88f, 0.17f, 13};
constexpr Placement kPeppermint{0.315f, 0.085f, 0.29f, 0.075f, 50};
constexpr Placement kClouds[2] = {{-0.05f, 0.28f, -0.04f, 0.2f, 380}, {0.76f, 0.33f, 0.8f, 0.24f, 330}};
constexpr Placement kComet{0.52f, 0.2f, 0.55f, 0.16f, 240}, kOrbitMoon{0.88f, 0.2f, 0.88f, 0.17f, 32};
constexpr Placement kGalaxy{0.62f, 0.26f, 0.62f, 0.19f, 250};
// Far and small, far and low, near, near and low.
constexpr Placement kBalloons[4] = {{0.315f, 0.07f, 0.29f, 0.055f, 76},
                                    {0.86f, 0.72f, 0.86f, 0.72f, 80},
                                    {0.83f, 0.235f, 0.82f, 0.175f, 170},
                                    {0.16f, 0.78f, 0.16f, 0.78f, 130}};

void Sky(SvgBuilder& b, const Canvas& c, const std::vector<Stop>& stops) {
    b.Rect(0, 0, c.w, c.h, 0, Paint::Url(b.Linear(0, 0, 0, 1, stops)));
}

// A soft glow: an ellipse whose radial gradient fades to nothing at its edge.
void Glow(SvgBuilder& b, float cx, float cy, float rx, float ry, Color color, float opacity,
          float rotate = 0) {
    const std::string g =
        b.Radial(0.5f, 0.5f, 0.5f, {{0, color, opacity}, {0.5f, color, opacity * 0.45f}, {1, color, 0.0f}});
    if (rotate != 0.0f) b.BeginGroup(Rotate(rotate, cx, cy));
    b.Ellipse(cx, cy, rx, ry, Paint::Url(g));
    if (rotate != 0.0f) b.EndGroup();
}

// Stars between heights y0 and y1 (fractions of the screen), thinned and dimmed in the middle third
// where the board stands. All stars of one brightness are one path, one shape for the rasteriser.
void Stars(SvgBuilder& b, const Canvas& c, Rng& rng, int count, float y0, float y1, Color tint) {
    PathData dim, mid, bright, sparkles;
    for (int i = 0; i < count; ++i) {
        const float x = rng.Unit() * c.w;
        const float y = rng.Range(y0, y1) * c.h;
        const bool middle = y > c.h / 3 && y < 2 * c.h / 3;
        const float roll = rng.Unit();
        if (middle && roll < 0.7f) continue;
        const float sz = rng.Unit();
        if (middle || sz < 0.6f) {
            dim.Circle(x, y, (1.3f + 1.2f * sz) * c.s);
        } else if (sz < 0.9f) {
            mid.Circle(x, y, (2.2f + 1.2f * sz) * c.s);
        } else if (sz < 0.97f) {
            bright.Circle(x, y, 3.4f * c.s);
        } else {
            const float r = (9.0f + 6.0f * rng.Unit()) * c.s;
            sparkles.Poly({x, y - r, x + r * 0.22f, y - r * 0.22f, x + r, y, x + r * 0.22f, y + r * 0.22f, x,
                           y + r, x - r * 0.22f, y + r * 0.22f, x - r, y, x - r * 0.22f, y - r * 0.22f});
        }
    }
    b.Path(dim, Paint::Fill(tint, 0.45f));
    b.Path(mid, Paint::Fill(tint, 0.7f));
    b.Path(bright, Paint::Fill(Rgb(0xffffff), 0.95f));
    b.Path(sparkles, Paint::Fill(Rgb(0xffffff), 0.9f));
}

// A cloud as one shape: a row of overlapping circles over a flat base.
PathData CloudPath(float x, float y, float width, float height, Rng& rng) {
    PathData p;
    const int puffs = 5;
    for (int i = 0; i < puffs; ++i) {
        const float t = (static_cast<float>(i) + 0.5f) / puffs;
        const float bump = std::sin(t * kPi);
        const float r = height * (0.45f + 0.45f * bump) * rng.Range(0.85f, 1.1f);
        p.Circle(x + t * width, y - r * 0.6f, r);
    }
    const float base = height * 0.45f;
    // Wound the same way as the circles (PathData::Circle), so the nonzero fill leaves no holes.
    p.M(x + base, y - base)
        .A(base, base, 0, false, false, x + base, y + base)
        .L(x + width - base, y + base)
        .A(base, base, 0, false, false, x + width - base, y - base)
        .Z();
    return p;
}

// --- The six skies --------------------------------------------------------------------------------

void DeepSpace(SvgBuilder& b, const Canvas& c) {
    Rng rng(0x51a7u);
    Sky(b, c, {{0, Rgb(0x141a3a)}, {0.55f, Rgb(0x1b1b46)}, {1, Rgb(0x2b1b52)}});
    Glow(b, c.w * 0.86f, c.h * 0.14f, c.w * 0.62f, c.h * 0.16f, Rgb(0x8a4fd8), 0.4f, -18);
    Glow(b, c.w * 0.08f, c.h * 0.9f, c.w * 0.66f, c.h * 0.14f, Rgb(0x2f7fd0), 0.32f, 14);
    Glow(b, c.w * 0.7f, c.h * 0.96f, c.w * 0.4f, c.h * 0.08f, Rgb(0xd0508f), 0.2f, 0);
    Stars(b, c, rng, 260, 0, 1, Rgb(0xcfd6ff));
    // A small ringed planet far away, up between the pause button and the clock.
    const Spot planet = At(c, kRingedPlanet);
    const float px = planet.x, py = planet.y, pr = planet.size;
    b.BeginGroup(Rotate(-18, px, py));
    b.Path(PathData().M(px - pr * 2, py).A(pr * 2, pr * 0.5f, 0, false, true, px + pr * 2, py),
           Paint::Stroke(Rgb(0xf6c9a8), 5 * c.s, 0.7f));
    b.EndGroup();
    Sphere(b, px, py, pr, Rgb(0xf08a5a), Rgb(0xf08a5a));
    b.BeginGroup(Rotate(-18, px, py));
    b.Path(PathData().M(px - pr * 2, py).A(pr * 2, pr * 0.5f, 0, false, false, px + pr * 2, py),
           Paint::Stroke(Rgb(0xf6c9a8), 5 * c.s, 0.85f));
    b.EndGroup();
}

void Mars(SvgBuilder& b, const Canvas& c) {
    Rng rng(0x3a25u);
    Sky(b, c,
        {{0, Rgb(0x1a1440)},
         {0.45f, Rgb(0x33205a)},
         {0.7f, Rgb(0x6a3066)},
         {0.86f, Rgb(0xc45c6a)},
         {1, Rgb(0xe98a72)}});
    Stars(b, c, rng, 160, 0, 0.55f, Rgb(0xffd9e6));
    // Two small moons.
    const Spot moon = At(c, kMarsMoon), small = At(c, kMarsSmallMoon);
    Sphere(b, moon.x, moon.y, moon.size, Rgb(0xe7c9c4), Rgb(0xe7c9c4));
    b.Circle(moon.x - 0.27f * moon.size, moon.y + 0.2f * moon.size, 0.2f * moon.size,
             Paint::Fill(Rgb(0x8a5a6a), 0.4f));
    Sphere(b, small.x, small.y, small.size, Rgb(0xd9b0aa), Rgb(0xd9b0aa));
    // A low sun on the horizon.
    Glow(b, c.w * 0.7f, c.h * 0.8f, 320 * c.s, 200 * c.s, Rgb(0xffc9a0), 0.55f);
    b.Circle(c.w * 0.7f, c.h * 0.8f, 46 * c.s, Paint::Fill(Rgb(0xffe3cc), 0.9f));
    // Rust dunes, far to near.
    struct Dune {
        float y, amp;
        Color top, bottom;
        float phase;
    };
    const Dune dunes[3] = {
        {0.8f, 0.025f, Rgb(0x8a3a4e), Rgb(0x6a2a44), 0.3f},
        {0.86f, 0.03f, Rgb(0xa8483f), Rgb(0x7a2f3a), 1.7f},
        {0.93f, 0.025f, Rgb(0xc25e40), Rgb(0x8e3a32), 3.1f},
    };
    for (const Dune& d : dunes) {
        PathData p;
        const float y = d.y * c.h, a = d.amp * c.h;
        p.M(0, y + a * std::sin(d.phase));
        const int seg = 4;
        for (int i = 0; i < seg; ++i) {
            const float x0 = c.w * i / seg, x1 = c.w * (i + 1) / seg;
            const float y1 = y + a * std::sin(d.phase + (i + 1) * 1.9f);
            p.Q((x0 + x1) / 2, y - a * 1.6f * std::cos(d.phase + i * 1.3f), x1, y1);
        }
        p.L(c.w, c.h).L(0, c.h).Z();
        b.Path(p, Paint::Url(b.Linear(0, 0, 0, 1, {{0, d.top}, {1, d.bottom}})));
    }
}

void SugarSky(SvgBuilder& b, const Canvas& c) {
    Rng rng(0x5c9au);
    Sky(b, c, {{0, Rgb(0x23184f)}, {0.5f, Rgb(0x36205f)}, {1, Rgb(0x5e2a78)}});
    Stars(b, c, rng, 120, 0, 1, Rgb(0xffe6f6));
    // Sprinkles: short rounded dashes in four candy colours, above and below the board.
    const Color colors[4] = {Rgb(0xff8fc8), Rgb(0x8ff0d0), Rgb(0xffe08a), Rgb(0x9fd4ff)};
    PathData bits[4];
    for (int i = 0; i < 70; ++i) {
        float y = rng.Unit();
        y = y < 0.6f ? y * 0.5f : 0.68f + (y - 0.6f) * 0.4f; // skip the middle band and the cloud bank
        const float x = rng.Unit() * c.w, a = rng.Unit() * kPi, len = 9 * c.s;
        bits[i % 4]
            .M(x - len * std::cos(a), y * c.h - len * std::sin(a))
            .L(x + len * std::cos(a), y * c.h + len * std::sin(a));
    }
    for (int i = 0; i < 4; ++i)
        b.Path(bits[i], Paint::Stroke(colors[i], 7 * c.s, 0.4f));
    // A peppermint moon.
    const Spot mint = At(c, kPeppermint);
    const float mx = mint.x, my = mint.y, mr = mint.size;
    Glow(b, mx, my, mr * 1.7f, mr * 1.7f, Rgb(0xff9ad2), 0.28f);
    b.Circle(mx, my, mr, Paint::Fill(Rgb(0xffe4f1)));
    b.Path(SpiralPath(mx, my, 4 * c.s, mr * 0.86f, 2.2f, 0), Paint::Stroke(Rgb(0xff6fae), 13 * c.s));
    b.Circle(mx, my, mr, Paint::Stroke(Rgb(0xffb8da), 5 * c.s));
    b.Ellipse(mx - mr * 0.35f, my - mr * 0.4f, mr * 0.3f, mr * 0.16f, Paint::Fill(Rgb(0xffffff), 0.6f));
    // Candy clouds: a few at the top, a soft bank along the bottom.
    const Color back = Rgb(0x7e62b8), front = Rgb(0xc985bd);
    const Spot cloudA = At(c, kClouds[0]), cloudB = At(c, kClouds[1]);
    b.Path(CloudPath(cloudA.x, cloudA.y, cloudA.size, cloudA.size * 0.22f, rng), Paint::Fill(back, 0.55f));
    b.Path(CloudPath(cloudB.x, cloudB.y, cloudB.size, cloudB.size * 0.2f, rng), Paint::Fill(back, 0.45f));
    // Each bank is one path (puffs and the strip under them), so overlaps do not darken.
    std::string backD, frontD;
    for (float x = -120 * c.s; x < c.w; x += 300 * c.s)
        backD += CloudPath(x, c.h * 0.86f, 380 * c.s, 120 * c.s, rng).Str();
    backD += PathData().Poly({0, c.h * 0.86f, 0, c.h, c.w, c.h, c.w, c.h * 0.86f}).Str();
    for (float x = -200 * c.s; x < c.w; x += 340 * c.s)
        frontD += CloudPath(x, c.h * 0.94f, 420 * c.s, 110 * c.s, rng).Str();
    frontD += PathData().Poly({0, c.h * 0.94f, 0, c.h, c.w, c.h, c.w, c.h * 0.94f}).Str();
    b.Path(backD, Paint::Fill(back));
    b.Path(frontD, Paint::Fill(front));
}

void Orbit(SvgBuilder& b, const Canvas& c) {
    Rng rng(0x0b17u);
    Sky(b, c, {{0, Rgb(0x0f1434)}, {0.6f, Rgb(0x1b1a48)}, {1, Rgb(0x2b1b52)}});
    Stars(b, c, rng, 240, 0, 0.85f, Rgb(0xd6e2ff));
    // A comet streaking down across the sky, its head at the spot.
    const Spot comet = At(c, kComet);
    const std::string tail = b.Linear(0, 0, 1, 0, {{0, Rgb(0xffffff), 0.0f}, {1, Rgb(0xcfe6ff), 0.8f}});
    b.BeginGroup(Rotate(24, comet.x, comet.y));
    b.Rect(comet.x - comet.size, comet.y - 3 * c.s, comet.size, 6 * c.s, 3 * c.s, Paint::Url(tail));
    b.EndGroup();
    // The big planet rising from below, with its ring: the far half of the ring before the planet,
    // the near half after.
    const float pcx = c.w * 0.62f, pr = c.w * 1.3f, pcy = c.h * 0.79f + pr;
    const float rcx = c.w * 0.5f, rcy = c.h * 0.85f, rrx = c.w * 0.95f, rry = 120 * c.s;
    const Paint ring = Paint::Stroke(Rgb(0xd8dcff), 22 * c.s, 0.45f);
    const Paint ringInner = Paint::Stroke(Rgb(0xaab4ff), 8 * c.s, 0.4f);
    b.BeginGroup(Rotate(-7, rcx, rcy));
    b.Path(PathData().M(rcx - rrx, rcy).A(rrx, rry, 0, false, true, rcx + rrx, rcy), ring);
    b.EndGroup();
    const std::string atmos =
        b.Radial(0.5f, 0.5f, 0.5f,
                 {{0.93f, Rgb(0x5fb6ff), 0.0f}, {0.975f, Rgb(0x5fb6ff), 0.35f}, {1, Rgb(0x5fb6ff), 0.0f}});
    b.Circle(pcx, pcy, pr + 70 * c.s, Paint::Url(atmos));
    const std::string body =
        b.Linear(0, 0, 0, 1, {{0, Rgb(0x3f8fd0)}, {0.08f, Rgb(0x24508f)}, {0.2f, Rgb(0x16285e)}});
    b.Circle(pcx, pcy, pr, Paint::Url(body));
    b.Path(BandPath(pcx, pcy, pr, -pr * 0.985f, -pr * 0.975f, 30 * c.s), Paint::Fill(Rgb(0x8fd0ff), 0.25f));
    b.Path(BandPath(pcx, pcy, pr, -pr * 0.955f, -pr * 0.94f, 40 * c.s), Paint::Fill(Rgb(0x8fd0ff), 0.15f));
    b.BeginGroup(Rotate(-7, rcx, rcy));
    b.Path(PathData().M(rcx - rrx, rcy).A(rrx, rry, 0, false, false, rcx + rrx, rcy), ring);
    b.Path(PathData()
               .M(rcx - rrx + 40 * c.s, rcy)
               .A(rrx - 40 * c.s, rry - 18 * c.s, 0, false, false, rcx + rrx - 40 * c.s, rcy),
           ringInner);
    b.EndGroup();
    // A small moon up at the side, under the gold counter.
    const Spot moon = At(c, kOrbitMoon);
    Sphere(b, moon.x, moon.y, moon.size, Rgb(0xb8c4e8), Rgb(0xb8c4e8));
    SphereShade(b, moon.x, moon.y, moon.size, 0.6f);
}

void Galaxy(SvgBuilder& b, const Canvas& c) {
    Rng rng(0x6a1au);
    Sky(b, c, {{0, Rgb(0x120f33)}, {0.5f, Rgb(0x1d1746)}, {1, Rgb(0x2b1b52)}});
    Glow(b, c.w * 0.15f, c.h * 0.86f, c.w * 0.8f, c.h * 0.16f, Rgb(0xc04a9a), 0.3f, -10);
    Glow(b, c.w * 0.92f, c.h * 0.76f, c.w * 0.5f, c.h * 0.14f, Rgb(0x3a6ad0), 0.26f, 20);
    Stars(b, c, rng, 240, 0, 1, Rgb(0xe0dcff));
    // The spiral galaxy, tilted and flattened, under the top bar.
    const Spot galaxy = At(c, kGalaxy);
    const float gx = galaxy.x, gy = galaxy.y, gr = galaxy.size;
    b.BeginGroup(Translate(gx, gy) + " " + Rotate(-24, 0, 0) + " " + Scale(1, 0.46f));
    Glow(b, 0, 0, gr * 1.25f, gr * 1.25f, Rgb(0x8f6fff), 0.3f);
    for (int arm = 0; arm < 2; ++arm) {
        const float start = arm * 180.0f;
        b.Path(SpiralPath(0, 0, gr * 0.08f, gr * 1.05f, 1.15f, start),
               Paint::Stroke(Rgb(0xb9a6ff), 46 * c.s, 0.18f));
        b.Path(SpiralPath(0, 0, gr * 0.08f, gr * 0.95f, 1.1f, start + 8),
               Paint::Stroke(Rgb(0xe6dcff), 12 * c.s, 0.3f));
    }
    Glow(b, 0, 0, gr * 0.4f, gr * 0.4f, Rgb(0xfff2d0), 0.95f);
    b.EndGroup();
}

// A hot-air balloon of height `size`, its basket hanging below.
void Balloon(SvgBuilder& b, float x, float y, float size, Color a, Color stripe) {
    const float r = size * 0.42f;
    PathData env;
    env.M(x - r * 0.35f, y + r * 1.25f)
        .C(x - r * 1.15f, y + r * 0.5f, x - r * 1.1f, y - r, x, y - r)
        .C(x + r * 1.1f, y - r, x + r * 1.15f, y + r * 0.5f, x + r * 0.35f, y + r * 1.25f)
        .Z();
    const std::string g = b.Linear(0, 0, 1, 0, {{0, Lighten(a, 0.15f)}, {0.6f, a}, {1, Darken(a, 0.3f)}});
    b.Path(env, Paint::Url(g));
    PathData stripes;
    stripes.M(x - r * 0.16f, y + r * 1.25f)
        .C(x - r * 0.5f, y + r * 0.3f, x - r * 0.45f, y - r * 0.8f, x, y - r)
        .C(x + r * 0.45f, y - r * 0.8f, x + r * 0.5f, y + r * 0.3f, x + r * 0.16f, y + r * 1.25f)
        .Z();
    b.Path(stripes, Paint::Fill(stripe, 0.9f));
    b.Ellipse(x - r * 0.45f, y - r * 0.35f, r * 0.16f, r * 0.32f, Paint::Fill(Rgb(0xffffff), 0.25f));
    const float by = y + r * 1.62f;
    b.Path(PathData()
               .M(x - r * 0.33f, y + r * 1.25f)
               .L(x - r * 0.18f, by)
               .M(x + r * 0.33f, y + r * 1.25f)
               .L(x + r * 0.18f, by),
           Paint::Stroke(Rgb(0x5a3a3a), std::max(1.5f, size * 0.012f)));
    b.Rect(x - r * 0.2f, by, r * 0.4f, r * 0.28f, r * 0.06f, Paint::Fill(Rgb(0x9a5a38)));
}

void BalloonSky(SvgBuilder& b, const Canvas& c) {
    Rng rng(0xba11u);
    Sky(b, c,
        {{0, Rgb(0x1a1a48)},
         {0.4f, Rgb(0x2e2260)},
         {0.72f, Rgb(0x6a3272)},
         {0.9f, Rgb(0xc55a78)},
         {1, Rgb(0xee8a6e)}});
    Stars(b, c, rng, 140, 0, 0.6f, Rgb(0xfff0e0));
    // Long dusk clouds near the horizon.
    b.Path(CloudPath(c.w * 0.05f, c.h * 0.74f, 360 * c.s, 40 * c.s, rng), Paint::Fill(Rgb(0xf0a0b0), 0.28f));
    b.Path(CloudPath(c.w * 0.55f, c.h * 0.79f, 420 * c.s, 46 * c.s, rng), Paint::Fill(Rgb(0xf0a0b0), 0.3f));
    // Balloons: far ones small and faint, near ones bright; none in the middle band.
    const Spot spots[4] = {At(c, kBalloons[0]), At(c, kBalloons[1]), At(c, kBalloons[2]),
                           At(c, kBalloons[3])};
    b.BeginGroup("", 0.75f);
    Balloon(b, spots[0].x, spots[0].y, spots[0].size, Rgb(0x4cc4b0), Rgb(0xfff2d6));
    Balloon(b, spots[1].x, spots[1].y, spots[1].size, Rgb(0x9a6ae8), Rgb(0xffd1ec));
    b.EndGroup();
    Balloon(b, spots[2].x, spots[2].y, spots[2].size, Rgb(0xff7a4a), Rgb(0xffd25a));
    Balloon(b, spots[3].x, spots[3].y, spots[3].size, Rgb(0xf25c9a), Rgb(0xfff0f6));
    // Hills.
    PathData far, near;
    far.M(0, c.h * 0.88f)
        .Q(c.w * 0.25f, c.h * 0.84f, c.w * 0.5f, c.h * 0.875f)
        .Q(c.w * 0.78f, c.h * 0.915f, c.w, c.h * 0.86f)
        .L(c.w, c.h)
        .L(0, c.h)
        .Z();
    near.M(0, c.h * 0.94f)
        .Q(c.w * 0.35f, c.h * 0.9f, c.w * 0.62f, c.h * 0.935f)
        .Q(c.w * 0.85f, c.h * 0.96f, c.w, c.h * 0.925f)
        .L(c.w, c.h)
        .L(0, c.h)
        .Z();
    b.Path(far, Paint::Fill(Rgb(0x4a2a5e)));
    b.Path(near, Paint::Fill(Rgb(0x2e1d48)));
}

// Each sky's picture, composed for the screen's shape.
std::string Compose(bool tablet, void (*draw)(SvgBuilder&, const Canvas&)) {
    const Canvas c = MakeCanvas(tablet);
    SvgBuilder b(c.w, c.h);
    draw(b, c);
    return b.Finish();
}

// The circle that holds each shape as drawn above.
BackgroundFeature Circle(const char* what, Spot s, float radius, float dy = 0) {
    return BackgroundFeature{what, s.x, s.y + dy, radius};
}

} // namespace

std::string DeepSpaceSvg(bool tablet) {
    return Compose(tablet, DeepSpace);
}
std::string MarsSvg(bool tablet) {
    return Compose(tablet, Mars);
}
std::string SugarSkySvg(bool tablet) {
    return Compose(tablet, SugarSky);
}
std::string OrbitSvg(bool tablet) {
    return Compose(tablet, Orbit);
}
std::string GalaxySvg(bool tablet) {
    return Compose(tablet, Galaxy);
}
std::string BalloonSkySvg(bool tablet) {
    return Compose(tablet, BalloonSky);
}

std::vector<BackgroundFeature> DeepSpaceFeatures(bool tablet) {
    const Canvas c = MakeCanvas(tablet);
    // The ring reaches twice the planet's radius.
    return {Circle("ringed planet", At(c, kRingedPlanet), At(c, kRingedPlanet).size * 2.05f)};
}

std::vector<BackgroundFeature> MarsFeatures(bool tablet) {
    const Canvas c = MakeCanvas(tablet);
    return {Circle("moon", At(c, kMarsMoon), At(c, kMarsMoon).size),
            Circle("small moon", At(c, kMarsSmallMoon), At(c, kMarsSmallMoon).size)};
}

std::vector<BackgroundFeature> SugarSkyFeatures(bool tablet) {
    const Canvas c = MakeCanvas(tablet);
    std::vector<BackgroundFeature> out{
        Circle("peppermint moon", At(c, kPeppermint), At(c, kPeppermint).size * 1.1f)};
    // A cloud's puffs rise to a third of its width above its base line and its foot sits a tenth under:
    // three circles along it.
    for (int i = 0; i < 2; ++i) {
        const Spot cl = At(c, kClouds[i]);
        for (float t : {0.17f, 0.5f, 0.83f})
            out.push_back({"cloud", cl.x + t * cl.size, cl.y - 0.1f * cl.size, 0.21f * cl.size});
    }
    return out;
}

std::vector<BackgroundFeature> OrbitFeatures(bool tablet) {
    const Canvas c = MakeCanvas(tablet);
    std::vector<BackgroundFeature> out{Circle("moon", At(c, kOrbitMoon), At(c, kOrbitMoon).size)};
    // The comet's thin tail runs back up-left at 24 degrees from its head.
    const Spot comet = At(c, kComet);
    for (float t : {0.0f, 0.25f, 0.5f, 0.75f})
        out.push_back(
            {"comet", comet.x - t * comet.size * 0.9135f, comet.y - t * comet.size * 0.4067f, 14 * c.s});
    return out;
}

std::vector<BackgroundFeature> GalaxyFeatures(bool tablet) {
    const Canvas c = MakeCanvas(tablet);
    // Flattened to 0.46 and tilted up to the right by 24 degrees: circles along its long axis, widest at the
    // bright core.
    const Spot g = At(c, kGalaxy);
    std::vector<BackgroundFeature> out;
    for (float t : {-0.85f, -0.45f, 0.0f, 0.45f, 0.85f})
        out.push_back({"galaxy", g.x + t * g.size * 0.9135f, g.y - t * g.size * 0.4067f,
                       g.size * (t == 0                ? 0.5f
                                 : std::fabs(t) < 0.5f ? 0.4f
                                                       : 0.28f)});
    return out;
}

std::vector<BackgroundFeature> BalloonSkyFeatures(bool tablet) {
    const Canvas c = MakeCanvas(tablet);
    std::vector<BackgroundFeature> out;
    for (int i = 0; i < 4; ++i) {
        const Spot s = At(c, kBalloons[i]);
        // The envelope from 0.42 of the size above the spot to the basket 0.8 below.
        out.push_back(Circle("balloon", s, s.size * 0.62f, s.size * 0.19f));
    }
    return out;
}

const BackgroundItem& BackgroundOf(int id) {
    if (id < 0 || id >= kBackgroundCount) {
        Warn("art: no background " + std::to_string(id) + "; drawing the default sky");
        id = 0;
    }
    return kBackgrounds[id];
}

std::string BackgroundSvg(int id, bool tablet) {
    return BackgroundOf(id).picture(tablet);
}

std::vector<BackgroundFeature> BackgroundFeatures(int id, bool tablet) {
    return BackgroundOf(id).features(tablet);
}

} // namespace vx::art
