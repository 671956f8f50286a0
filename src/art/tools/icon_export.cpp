// Draws the game's own icon, a rocket carrying planets past a ringed world on a tile of night sky, and writes
// it in the layout of the hicolor icon theme: the SVG as drawn, and PNGs rasterised from it at each size the
// way the game rasterises its art (SDL2_image's SVG loader):
//
//   icon_export --out DIR --name NAME
//   icon_export --web DIR
//
// The first writes DIR/scalable/apps/NAME.svg and DIR/<N>x<N>/apps/NAME.png for N = 48, 64, 128, 256 and
// 512; the second the web page's icons at the sizes browsers ask: DIR/icon-192.png and DIR/icon-512.png,
// and DIR/icon-maskable-512.png, the sky to the edges and the picture inside the middle 80 %, which a
// phone's home screen may cut to a circle or a squircle.

#include "art/svg/marks.h"
#include "art/svg/svg_builder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace vx::art;

constexpr float kSide = 512;
constexpr int kSizes[] = {48, 64, 128, 256, 512};

const Color kRed = Rgb(0xff4a3d);
const Color kRedDark = Rgb(0xc21f33);
const Color kSilver = Rgb(0xaab3c9);

std::string Sky(SvgBuilder& b) {
    return b.Linear(0, 0, 0.4f, 1, {{0, Rgb(0x2d3a9a)}, {0.55f, Rgb(0x1c2063)}, {1, Rgb(0x2a1852)}});
}

// On the sky: a violet glow low on the right, a few stars.
void SkyDetails(SvgBuilder& b) {
    const std::string glow =
        b.Radial(0.5f, 0.5f, 0.5f, {{0, Rgb(0x8a4fd6), 0.55f}, {1, Rgb(0x8a4fd6), 0.0f}});
    b.Ellipse(350, 372, 120, 96, Paint::Url(glow));
    PathData dots;
    const float stars[][3] = {{96, 262, 4},  {118, 380, 3}, {222, 80, 3.5f},  {420, 150, 4},
                              {440, 300, 3}, {300, 446, 3}, {178, 200, 2.5f}, {380, 70, 2.5f}};
    for (const auto& s : stars)
        dots.Circle(s[0], s[1], s[2]);
    b.Path(dots, Paint::Fill(Rgb(0xffffff), 0.85f));
    const float r = 14;
    b.Path(StarPath(452, 222, r, r * 0.28f, 4, 0), Paint::Fill(Rgb(0xffffff)));
}

// The rounded tile: a rim of the sky's darker shade, the sky and what is on it.
void Tile(SvgBuilder& b) {
    b.Rect(24, 24, 464, 464, 104, Paint::Fill(Rgb(0x0f1234)));
    b.Rect(34, 34, 444, 444, 96, Paint::Url(Sky(b)));
    SkyDetails(b);
}

// The orange world of the first screen's corner, its ring tilted; the near half of the ring crosses it.
void RingedWorld(SvgBuilder& b, float cx, float cy, float r) {
    const Paint ring = Paint::Stroke(Rgb(0xf6c89a), r * 0.16f, 0.95f);
    b.BeginGroup(Rotate(-24, cx, cy));
    b.Path(PathData().M(cx - r * 1.75f, cy).A(r * 1.75f, r * 0.48f, 0, false, true, cx + r * 1.75f, cy),
           ring);
    b.EndGroup();
    Sphere(b, cx, cy, r, Rgb(0xff8a4a), Rgb(0xff8a4a));
    SphereShade(b, cx, cy, r, 0.45f);
    Gloss(b, cx, cy, r, 0.6f);
    b.BeginGroup(Rotate(-24, cx, cy));
    b.Path(PathData().M(cx - r * 1.75f, cy).A(r * 1.75f, r * 0.48f, 0, false, false, cx + r * 1.75f, cy),
           ring);
    b.EndGroup();
}

// One of the game's planets resting in a porthole.
void Planet(SvgBuilder& b, int kind, float cx, float cy, float r) {
    const KindHue hue = HueOf(kind);
    Sphere(b, cx, cy, r, hue.base, hue.second);
    DrawMark(b, kind, cx, cy, r * 0.55f, MarkInk(kind), 0.9f, hue.base);
    SphereShade(b, cx, cy, r, 0.5f);
    Gloss(b, cx, cy, r, 0.7f);
}

// The game's rocket, upright about (cx, cy): red nose cone, silver hull with a red band, red fins, a flame,
// and two portholes holding planets. The caller turns it.
void Rocket(SvgBuilder& b, float cx, float cy) {
    const float halfW = 54, top = cy - 112, bottom = cy + 128;
    // The flame first, so that the engine covers its root.
    const struct {
        float halfWidth, length;
        Color top, tip;
    } tongues[] = {{40, 112, Rgb(0xff6a2b), Rgb(0xff3d2e)},
                   {30, 92, Rgb(0xff9d2e), Rgb(0xff6a2b)},
                   {19, 68, Rgb(0xffd44d), Rgb(0xffa53a)},
                   {10, 42, Rgb(0xfffbe6), Rgb(0xffe27a)}};
    for (const auto& t : tongues) {
        const float y0 = bottom + 4, tip = y0 + t.length;
        const std::string g = b.Linear(0, 0, 0, 1, {{0, t.top}, {0.7f, t.tip, 0.9f}, {1, t.tip, 0.0f}});
        b.Path(PathData()
                   .M(cx - t.halfWidth, y0)
                   .C(cx - t.halfWidth * 1.15f, y0 + t.length * 0.45f, cx - t.halfWidth * 0.35f,
                      y0 + t.length * 0.8f, cx, tip)
                   .C(cx + t.halfWidth * 0.35f, y0 + t.length * 0.8f, cx + t.halfWidth * 1.15f,
                      y0 + t.length * 0.45f, cx + t.halfWidth, y0)
                   .Z(),
               Paint::Url(g));
    }
    // Side fins sweeping out to the base, behind the hull.
    const std::string fin = b.Linear(0, 0, 0, 1, {{0, kRed}, {1, kRedDark}});
    for (int s = -1; s <= 1; s += 2) {
        const float edge = cx + s * (halfW + 30);
        b.Path(PathData()
                   .M(cx + s * (halfW - 6), cy + 26)
                   .Q(edge, cy + 70, edge, bottom + 14)
                   .L(cx + s * (halfW - 10), bottom - 4)
                   .Z(),
               Paint::Url(fin));
    }
    // The engine bell under the hull.
    const std::string bell =
        b.Linear(0, 0, 1, 0, {{0, Rgb(0x6f7a99)}, {0.35f, Rgb(0xc5cbe0)}, {1, Rgb(0x4f5878)}});
    b.Path(PathData().Poly(
               {cx - 24, bottom - 4, cx + 24, bottom - 4, cx + 32, bottom + 14, cx - 32, bottom + 14}),
           Paint::Url(bell));
    // The hull: straight sides, rounded shoulders, tapering in to the engine.
    const std::string hull = b.Linear(0, 0, 1, 0,
                                      {{0, kSilver},
                                       {0.22f, Rgb(0xf4f6fb)},
                                       {0.38f, Rgb(0xffffff)},
                                       {0.7f, Rgb(0xe3e7f1)},
                                       {1, Rgb(0x8d97b1)}});
    b.Path(PathData()
               .M(cx - halfW, top + 26)
               .Q(cx - halfW, top, cx - halfW + 26, top)
               .L(cx + halfW - 26, top)
               .Q(cx + halfW, top, cx + halfW, top + 26)
               .L(cx + halfW, bottom - 36)
               .Q(cx + halfW, bottom, cx + halfW - 26, bottom)
               .L(cx - halfW + 26, bottom)
               .Q(cx - halfW, bottom, cx - halfW, bottom - 36)
               .Z(),
           Paint::Url(hull));
    b.Rect(cx - halfW + 6, top + 14, halfW * 2 - 12, 10, 5, Paint::Url(fin));
    // The nose cone with its silver collar.
    const std::string red =
        b.Linear(0, 0, 1, 0, {{0, Rgb(0xd6283a)}, {0.3f, Rgb(0xff6a55)}, {0.55f, kRed}, {1, Rgb(0xa51a2e)}});
    b.Path(PathData()
               .M(cx - halfW + 4, top - 4)
               .C(cx - halfW + 8, top - 46, cx - 20, top - 80, cx, top - 92)
               .C(cx + 20, top - 80, cx + halfW - 8, top - 46, cx + halfW - 4, top - 4)
               .Z(),
           Paint::Url(red));
    const std::string collar =
        b.Linear(0, 0, 1, 0, {{0, kSilver}, {0.35f, Rgb(0xffffff)}, {1, Rgb(0x8d97b1)}});
    b.Rect(cx - halfW, top - 10, halfW * 2, 14, 7, Paint::Url(collar));
    b.Path(PathData().M(cx - 30, top - 16).Q(cx - 24, top - 50, cx - 6, top - 74),
           Paint::Stroke(Rgb(0xffffff), 6, 0.45f));
    // Two portholes, each with a planet in it: a blue ringed one and a lime one.
    const float slots[] = {cy - 40, cy + 54};
    const std::string rim =
        b.Linear(0, 0, 0.6f, 1, {{0, Rgb(0xf4f6fb)}, {0.45f, Rgb(0xc3cadb)}, {1, Rgb(0x7d88a6)}});
    const std::string glass =
        b.Radial(0.5f, 0.38f, 0.62f, {{0, Rgb(0x2c3a86)}, {0.7f, Rgb(0x17205a)}, {1, Rgb(0x0c1238)}});
    for (float y : slots) {
        b.Circle(cx, y, 47, Paint::Url(rim));
        b.Circle(cx, y, 41, Paint::Url(glass));
    }
    Planet(b, kMarkRing, cx, slots[0], 37);
    Planet(b, kMarkDots, cx, slots[1], 37);
}

std::string Icon() {
    SvgBuilder b(kSide, kSide);
    Tile(b);
    RingedWorld(b, 158, 162, 56);
    b.BeginGroup(Rotate(38, 300, 266));
    Rocket(b, 300, 266);
    b.EndGroup();
    return b.Finish();
}

// The icon for a mask: the sky to the square's edges, and what is on it inside the part every mask keeps.
std::string MaskableIcon() {
    SvgBuilder b(kSide, kSide);
    b.Rect(0, 0, kSide, kSide, 0, Paint::Url(Sky(b)));
    const float k = 0.8f, offset = kSide * (1 - k) / 2;
    b.BeginGroup(Translate(offset, offset) + " " + Scale(k, k));
    SkyDetails(b);
    RingedWorld(b, 158, 162, 56);
    b.BeginGroup(Rotate(38, 300, 266));
    Rocket(b, 300, 266);
    b.EndGroup();
    b.EndGroup();
    return b.Finish();
}

bool WriteFile(const std::filesystem::path& file, const std::string& bytes) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
    out.close();
    if (!out) {
        std::fprintf(stderr, "icon_export: cannot write %s\n", file.c_str());
        return false;
    }
    return true;
}

bool WritePng(const std::filesystem::path& file, const std::string& svg, int size) {
    SDL_RWops* in = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    SDL_Surface* s = in ? IMG_LoadSizedSVG_RW(in, size, size) : nullptr;
    if (in) SDL_RWclose(in);
    if (!s) {
        std::fprintf(stderr, "icon_export: cannot rasterise the icon at %d: %s\n", size, IMG_GetError());
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    const int saved = IMG_SavePNG(s, file.c_str());
    SDL_FreeSurface(s);
    if (saved != 0) {
        std::fprintf(stderr, "icon_export: cannot write %s: %s\n", file.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    std::filesystem::path dir, web;
    std::string name;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--web" && i + 1 < argc) {
            web = argv[++i];
        } else if (a == "--out" && i + 1 < argc) {
            dir = argv[++i];
        } else if (a == "--name" && i + 1 < argc) {
            name = argv[++i];
        } else {
            dir.clear();
            break;
        }
    }
    if (!web.empty()) {
        const std::string svg = Icon();
        bool ok = WritePng(web / "icon-192.png", svg, 192);
        ok = WritePng(web / "icon-512.png", svg, 512) && ok;
        return WritePng(web / "icon-maskable-512.png", MaskableIcon(), 512) && ok ? 0 : 1;
    }
    if (dir.empty() || name.empty()) {
        std::fprintf(stderr, "usage: icon_export --out DIR --name NAME | --web DIR\n");
        return 2;
    }
    const std::string svg = Icon();
    bool ok = WriteFile(dir / "scalable" / "apps" / (name + ".svg"), svg);
    for (int size : kSizes) {
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        ok = WritePng(dir / folder / "apps" / (name + ".png"), svg, size) && ok;
    }
    return ok ? 0 : 1;
}
