// Draws the cross-promotion pictures of the studio's other games as round 512 x 512 icons in the game's own
// style, rasterises them as the game does (SDL2_image's SVG loader) and writes them with their version
// documents into the services folder:
//
//   promo_export [--out DIR]      (default: services/vexilor/promo)
//
// For each game, DIR/<stem>.png is the picture and DIR/<stem> its version document, {"updated": "<stamp>"},
// the stamp being a hash of the PNG's bytes: the game downloads a picture again only when it has changed.

#include "art/svg/marks.h"
#include "art/svg/svg_builder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace vx::art;

constexpr float kSide = 512;
constexpr float kC = kSide / 2;
constexpr float kPi = 3.14159265f;

// The round face every icon shares: a soft sky of the game's hue, its darker shade as a rim, a faint sheen.
void Face(SvgBuilder& b, Color inner, Color outer) {
    b.Circle(kC, kC, 250, Paint::Fill(Lighten(Mix(inner, outer, 0.45f), 0.12f)));
    const std::string sky = b.Radial(0.42f, 0.36f, 0.7f, {{0, inner}, {1, outer}});
    b.Circle(kC, kC, 236, Paint::Url(sky));
}

void Sheen(SvgBuilder& b) {
    const std::string sheen = b.Linear(0, 0, 0, 1, {{0, Rgb(0xffffff), 0.16f}, {1, Rgb(0xffffff), 0.0f}});
    b.Ellipse(kC, 150, 190, 110, Paint::Url(sheen));
}

void Stars(SvgBuilder& b, const std::vector<float>& xyr, float opacity) {
    PathData dots;
    for (std::size_t i = 0; i + 2 < xyr.size(); i += 3)
        dots.Circle(xyr[i], xyr[i + 1], xyr[i + 2]);
    b.Path(dots, Paint::Fill(Rgb(0xffffff), opacity));
}

void Sparkle(SvgBuilder& b, float x, float y, float r, Color c) {
    b.Path(StarPath(x, y, r, r * 0.28f, 4, 0), Paint::Fill(c));
}

// A rocket climbing to the upper right past a trail of smoke.
std::string RocketRun() {
    SvgBuilder b(kSide, kSide);
    Face(b, Rgb(0x2f6bd8), Rgb(0x141a3a));
    Stars(b, {118, 150, 5, 170, 96, 3.5f, 388, 120, 4, 420, 214, 3, 96, 300, 3.5f, 330, 80, 3, 250, 70, 2.5f},
          0.85f);
    // The trail: puffs growing behind the rocket, down to the lower left.
    const Color smoke = Rgb(0xdfe6ff);
    const float trail[][3] = {{132, 392, 40}, {176, 350, 32}, {212, 316, 25}, {104, 430, 30}, {162, 410, 22}};
    for (const auto& p : trail)
        b.Circle(p[0], p[1], p[2], Paint::Fill(smoke, 0.55f));
    b.BeginGroup(Rotate(45, kC, kC));
    // The flame under the body, then the body, fins, porthole and nose.
    b.Path(PathData().M(226, 372).Q(256, 470, 286, 372).Z(), Paint::Fill(Rgb(0xff8a1c)));
    b.Path(PathData().M(240, 372).Q(256, 430, 272, 372).Z(), Paint::Fill(Rgb(0xffd23a)));
    b.Path(PathData().M(206, 300).L(170, 372).Q(200, 366, 214, 352).Z(), Paint::Fill(Rgb(0xe23b33)));
    b.Path(PathData().M(306, 300).L(342, 372).Q(312, 366, 298, 352).Z(), Paint::Fill(Rgb(0xe23b33)));
    const std::string body =
        b.Linear(0, 0, 1, 0, {{0, Rgb(0xffffff)}, {0.55f, Rgb(0xe9edf7)}, {1, Rgb(0xaab3c9)}});
    b.Path(PathData().M(206, 372).L(206, 210).Q(206, 130, 256, 96).Q(306, 130, 306, 210).L(306, 372).Z(),
           Paint::Url(body));
    b.Path(PathData().M(218, 150).Q(256, 60, 294, 150).Q(256, 138, 218, 150).Z(), Paint::Fill(Rgb(0xe23b33)));
    b.Circle(256, 236, 34, Paint::Fill(Rgb(0x8a93b5)));
    const std::string glass = b.Radial(0.35f, 0.3f, 0.8f, {{0, Rgb(0x9fe3ff)}, {1, Rgb(0x2e6bd0)}});
    b.Circle(256, 236, 25, Paint::Url(glass));
    b.Circle(248, 228, 8, Paint::Fill(Rgb(0xffffff), 0.7f));
    b.Rect(206, 334, 100, 14, 4, Paint::Fill(Rgb(0x8a93b5)));
    b.EndGroup();
    Sparkle(b, 400, 300, 18, Rgb(0xffd23a));
    Sheen(b);
    return b.Finish();
}

// Three planets of the game's kinds bursting from a ring of sparks.
std::string PlanetPop() {
    SvgBuilder b(kSide, kSide);
    Face(b, Rgb(0xb04fd6), Rgb(0x2b1b52));
    Stars(b, {110, 170, 4, 150, 118, 3, 396, 128, 4.5f, 420, 300, 3, 118, 330, 3.5f}, 0.8f);
    // The pop: short rays about the centre.
    for (int i = 0; i < 10; ++i) {
        const float a = kPi * 2 * static_cast<float>(i) / 10 + 0.2f;
        const float x1 = kC + std::cos(a) * 150, y1 = kC + 10 + std::sin(a) * 150;
        const float x2 = kC + std::cos(a) * 190, y2 = kC + 10 + std::sin(a) * 190;
        b.Line(x1, y1, x2, y2, Paint::Stroke(Rgb(0xffd23a), 12, 0.9f));
    }
    struct Ball {
        float x, y, r;
        int kind;
    };
    const Ball balls[] = {{176, 300, 70, kMarkHeart}, {338, 296, 64, kMarkRing}, {258, 196, 82, kMarkSun}};
    for (const Ball& p : balls) {
        const KindHue hue = HueOf(p.kind);
        Sphere(b, p.x, p.y, p.r, hue.base, hue.second);
        DrawMark(b, p.kind, p.x, p.y, p.r * 0.55f, MarkInk(p.kind), 0.9f, hue.base);
        SphereShade(b, p.x, p.y, p.r, 0.5f);
        Gloss(b, p.x, p.y, p.r, 0.7f);
    }
    Sparkle(b, 120, 236, 20, Rgb(0xffffff));
    Sparkle(b, 398, 206, 16, Rgb(0xffffff));
    Sparkle(b, 262, 388, 18, Rgb(0xffd23a));
    Sheen(b);
    return b.Finish();
}

// A tower of golden stars, the top one still falling into place.
std::string StarStack() {
    SvgBuilder b(kSide, kSide);
    Face(b, Rgb(0x2f9c8f), Rgb(0x13284a));
    Stars(b, {112, 180, 4, 160, 110, 3, 392, 140, 4, 410, 320, 3, 100, 320, 3.5f}, 0.8f);
    b.Rect(150, 404, 212, 24, 12, Paint::Fill(Rgb(0x0b1530), 0.35f)); // the tower's shadow
    struct Piece {
        float x, y, r, turn;
    };
    const Piece pieces[] = {{256, 352, 68, 0}, {250, 262, 56, -8}, {262, 184, 46, 10}, {280, 104, 36, 22}};
    const Color gold = Rgb(0xf3c151), deep = Rgb(0xd98e1a);
    for (const Piece& p : pieces) {
        b.Path(StarPath(p.x, p.y + 6, p.r, p.r * 0.5f, 5, p.turn), Paint::Fill(deep).WithStroke(deep, 14));
        const std::string face = b.Radial(0.4f, 0.3f, 0.8f, {{0, Rgb(0xfff0a8)}, {0.5f, gold}, {1, deep}});
        b.Path(StarPath(p.x, p.y, p.r, p.r * 0.5f, 5, p.turn), Paint::Url(face).WithStroke(gold, 14));
    }
    // Motion lines above the falling star.
    b.Line(250, 50, 262, 34, Paint::Stroke(Rgb(0xffffff), 8, 0.6f));
    b.Line(296, 54, 304, 38, Paint::Stroke(Rgb(0xffffff), 8, 0.6f));
    Sparkle(b, 134, 250, 18, Rgb(0xffffff));
    Sparkle(b, 380, 236, 14, Rgb(0xffffff));
    Sheen(b);
    return b.Finish();
}

uint64_t Fnv1a(const std::string& bytes) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

bool Export(const std::string& dir, const std::string& stem, const std::string& svg) {
    SDL_RWops* in = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    SDL_Surface* s = in ? IMG_LoadSizedSVG_RW(in, static_cast<int>(kSide), static_cast<int>(kSide)) : nullptr;
    if (in) SDL_RWclose(in);
    if (!s) {
        std::fprintf(stderr, "promo_export: cannot rasterise %s: %s\n", stem.c_str(), IMG_GetError());
        return false;
    }
    // 32 levels a channel: bands too fine to see at a button's size, and a third of the bytes of the full
    // gradients.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(s);
    s = rgba;
    if (!s) {
        std::fprintf(stderr, "promo_export: cannot convert %s: %s\n", stem.c_str(), SDL_GetError());
        return false;
    }
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
        auto* row = static_cast<uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch;
        for (int x = 0; x < s->w * 4; ++x)
            row[x] = static_cast<uint8_t>((row[x] * 31 + 127) / 255 * 255 / 31);
    }
    SDL_UnlockSurface(s);
    const std::string png = dir + "/" + stem + ".png";
    const int saved = IMG_SavePNG(s, png.c_str());
    SDL_FreeSurface(s);
    if (saved != 0) {
        std::fprintf(stderr, "promo_export: cannot write %s: %s\n", png.c_str(), IMG_GetError());
        return false;
    }
    std::ifstream read(png, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(read)), std::istreambuf_iterator<char>());
    char stamp[17];
    std::snprintf(stamp, sizeof stamp, "%016llx", static_cast<unsigned long long>(Fnv1a(bytes)));
    std::ofstream(dir + "/" + stem, std::ios::binary | std::ios::trunc)
        << "{\"updated\": \"" << stamp << "\"}\n";
    std::printf("wrote %s (%zu bytes, stamp %s)\n", png.c_str(), bytes.size(), stamp);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    std::string dir = "services/vexilor/promo";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--out" && i + 1 < argc) {
            dir = argv[++i];
        } else {
            std::fprintf(stderr, "usage: promo_export [--out DIR]\n");
            return 2;
        }
    }
    bool ok = Export(dir, "rocket_run", RocketRun());
    ok = Export(dir, "planet_pop", PlanetPop()) && ok;
    ok = Export(dir, "star_stack", StarStack()) && ok;
    return ok ? 0 : 1;
}
