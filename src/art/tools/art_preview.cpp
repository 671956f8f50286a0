// Rasterises every catalogue sprite the way the game does (SDL2_image's SVG loader at the drawn size)
// and lays them out on contact sheets, so the art can be looked at without running the game. Also
// reports how long rasterising takes.
//
//   art_preview [--out DIR] [--skin N] [--bg N]
//
// Writes planets.png (each skin at 96 px and at 40 px), planets_gray.png (the same without colour, as
// a check that marks alone tell the kinds apart), small.png (every ball at 40 px, magnified),
// zoom.png (skin N up close), rockets_ui.png, zoom_rocket.png, zoom_ui.png, backgrounds.png and
// board.png (a mock board of skin N on background N).

#include "art/catalogue.h"
#include "art/items.h"
#include "art/svg/backgrounds.h"
#include "art/svg/planets.h"
#include "art/svg/rocket.h"
#include "art/svg/ui.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

using vx::art::ArtAsset;

// The RWops reads straight from the string's memory without copying it, so svg must stay alive
// until the loader is done. Closing it frees only the wrapper, never the text. The caller owns the
// returned surface and must free it; null means the stream could not be opened or the SVG could
// not be rasterised.
SDL_Surface* Raster(const std::string& svg, int w, int h) {
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    if (rw == nullptr) return nullptr;
    SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, w, h);
    SDL_RWclose(rw);
    if (s == nullptr) std::fprintf(stderr, "art_preview: rasterising failed: %s\n", IMG_GetError());
    return s;
}

// Takes the colour as 0xRRGGBB: 0x141a3a is split into 0x14, 0x1a and 0x3a. SDL_MapRGB sets alpha
// to full, so each sheet starts opaque. The fixed 32-bit ARGB format is what lets PlanetSheets
// read and write pixels as plain Uint32 values. The caller frees the sheet.
SDL_Surface* NewSheet(int w, int h, Uint32 rgb) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, (rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff));
    return s;
}

// Overwrites the rectangle with an opaque colour and does not blend, so it has to come before
// whatever is to be seen on top of it.
void Fill(SDL_Surface* sheet, int x, int y, int w, int h, Uint32 rgb) {
    SDL_Rect r{x, y, w, h};
    SDL_FillRect(sheet, &r, SDL_MapRGB(sheet->format, (rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff));
}

// Draws an SVG at (x, y) at w x h pixels.
void Put(SDL_Surface* sheet, const std::string& svg, int x, int y, int w, int h) {
    // The SVG is rasterised afresh at each size instead of scaling a bitmap, so each copy on a
    // sheet shows the edges of its own resolution. A sprite that fails leaves its place empty and
    // the rest of the sheet is still drawn.
    SDL_Surface* s = Raster(svg, w, h);
    if (s == nullptr) return;
    // Uses the surface's own size because the loader keeps the picture's proportions and may
    // return less than w x h.
    SDL_Rect dst{x, y, s->w, s->h};
    SDL_BlitSurface(s, nullptr, sheet, &dst);
    SDL_FreeSurface(s);
}

// Leaves the sheet with the caller, which may go on drawing on it or must free it. A failed write
// is reported and the run carries on with the next sheet.
void Save(SDL_Surface* sheet, const std::string& path) {
    if (IMG_SavePNG(sheet, path.c_str()) != 0) {
        std::fprintf(stderr, "art_preview: cannot write %s: %s\n", path.c_str(), IMG_GetError());
    } else {
        std::printf("wrote %s\n", path.c_str());
    }
}

void PlanetSheets(const std::string& out) {
    const int big = 96, small = 40, gap = 10;
    // One row holds the big ball, a gap, the small ball and two more gaps: 96 + 10 + 40 + 20 = 166
    // pixels, so skin 1 starts at y = 176.
    const int rowH = big + gap + small + 2 * gap;
    const int w = gap + vx::art::kPlanetKindCount * (big + gap);
    const int h = gap + vx::art::kPlanetSkinCount * rowH;
    SDL_Surface* sheet = NewSheet(w, h, 0x141a3a);
    for (int s = 0; s < vx::art::kPlanetSkinCount; ++s) {
        const int y = gap + s * rowH;
        for (int k = 0; k < vx::art::kPlanetKindCount; ++k) {
            const std::string svg = vx::art::PlanetSvg(s, k);
            const int x = gap + k * (big + gap);
            Put(sheet, svg, x, y, big, big);
            // A darker square reaching 3 px beyond the small ball on each side, 46 px in all. For
            // kind 1, x is 116 and the small ball is centred under the big one at 116 + 28 = 144.
            // The square is filled first or it would cover the ball.
            Fill(sheet, x + (big - small) / 2 - 3, y + big + gap - 3, small + 6, small + 6, 0x0c1030);
            Put(sheet, svg, x + (big - small) / 2, y + big + gap, small, small);
        }
    }
    // The colour sheet has to be saved here, because the loop below turns the same surface grey in
    // place.
    Save(sheet, out + "/planets.png");
    // Luminance only: what is left for a player who cannot tell the hues apart.
    SDL_LockSurface(sheet);
    for (int y = 0; y < sheet->h; ++y) {
        // Pitch is the row length in bytes and may include padding, so the row is found by byte
        // arithmetic before it is treated as 32-bit pixels.
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(sheet->pixels) + y * sheet->pitch);
        for (int x = 0; x < sheet->w; ++x) {
            const Uint32 p = row[x];
            // The weights add up to 54 + 183 + 19 = 256, so the shift by 8 divides by their sum
            // and the result stays within 0..255. White remains 255, while pure red becomes 13770
            // >> 8 = 53 and pure green 46665 >> 8 = 182.
            const Uint32 l = (((p >> 16) & 0xff) * 54 + ((p >> 8) & 0xff) * 183 + (p & 0xff) * 19) >> 8;
            row[x] = 0xff000000u | (l << 16) | (l << 8) | l;
        }
    }
    SDL_UnlockSurface(sheet);
    Save(sheet, out + "/planets_gray.png");
    SDL_FreeSurface(sheet);
}

// The interface pieces up close: icons on amber and on glass, chests, coin.
void ZoomUiSheet(const std::string& out) {
    using namespace vx::art;
    // Room for 14 cells of 150 px across; the larger pieces further down are placed by hand, so
    // changing the cell size means moving them too.
    SDL_Surface* sheet = NewSheet(14 * 150 + 20, 3 * 150 + 300, 0x141a3a);
    for (int i = 0; i < kIconCount; ++i) {
        const int x = 10 + (i % 14) * 150, y = 10 + (i / 14) * 150;
        // Even icons get an amber circle and odd ones a green one. Icon 15 falls in column 1 of
        // row 1, at (160, 160).
        Put(sheet, ButtonSvg(i % 2 == 0 ? ButtonStyle::CircleAmber : ButtonStyle::CircleGreen, 140, 140), x,
            y, 140, 140);
        // The cast relies on the Icon values running from 0 without gaps, and on kIconCount
        // matching the enum: an icon added without raising the count is not drawn. The glyph is
        // centred across the circle, (140 - 96) / 2 = 22, and sits 4 px above the middle.
        Put(sheet, IconSvg(static_cast<Icon>(i)), x + 22, y + 18, 96, 96);
    }
    Put(sheet, ChestSvg(false), 10, 320, 256, 256);
    Put(sheet, ChestSvg(true), 280, 320, 256, 256);
    Put(sheet, CoinSvg(), 560, 340, 128, 128);
    Put(sheet, LockSvg(), 700, 340, 128, 128);
    Put(sheet, StarSvg(), 840, 340, 128, 128);
    Put(sheet, TickSvg(), 980, 340, 128, 128);
    Put(sheet, AdBadgeSvg(), 1120, 340, 224, 160);
    Put(sheet, SmokePuffSvg(), 1380, 340, 200, 200);
    Put(sheet, RocketHeadSvg(), 1600, 330, 288, 220);
    Save(sheet, out + "/zoom_ui.png");
    SDL_FreeSurface(sheet);
}

// One launching rocket at twice the reference size.
void ZoomRocketSheet(const std::string& out) {
    using namespace vx::art;
    // Every size below is in board units times this factor, truncated to whole pixels, so the
    // rocket's parts keep their proportions when the factor changes.
    const float ppu = kReferencePixelsPerUnit * 2;
    const int bw = static_cast<int>(kRocketWidth * ppu), bh = static_cast<int>(kRocketHeight * ppu);
    const int hh = static_cast<int>(kRocketHeadHeight * ppu);
    const int fw = static_cast<int>(kRocketFlameWidth * ppu), fh = static_cast<int>(kRocketFlameHeight * ppu);
    const int ball = static_cast<int>(0.56f * ppu);
    // Width is two bodies with 20 px margins and a 20 px gap; height is head, body and flame
    // stacked, with 20 px above and below.
    SDL_Surface* sheet = NewSheet(2 * bw + 60, hh + bh + fh + 40, 0x141a3a);
    for (int r = 0; r < 2; ++r) {
        const int x = 20 + r * (bw + 20), y = 20 + hh;
        // Back to front: the flame starts 6 px above the body's lower edge and the body is drawn
        // over that overlap, then the head reaches 4 px down over the body, and the balls come
        // last.
        Put(sheet, RocketFlameSvg(r), x + (bw - fw) / 2, y + bh - 6, fw, fh);
        Put(sheet, RocketBodySvg(), x, y, bw, bh);
        Put(sheet, RocketHeadSvg(), x, y - hh + 4, bw, hh);
        // The first rocket carries four balls and the second three, so an unfilled slot is seen as
        // well. The kinds are 1, 5, 9 and 13, from skin 1 and then skin 3.
        for (int slot = 0; slot < 4 - r; ++slot) {
            // Slot positions are measured upwards from the middle of the body, while y grows
            // downwards on the sheet, hence the subtraction.
            const float cy = static_cast<float>(y) + bh / 2.0f - kRocketSlotY[slot] * ppu;
            Put(sheet, PlanetSvg(r * 2 + 1, slot * 4 + 1), x + (bw - ball) / 2,
                static_cast<int>(cy) - ball / 2, ball, ball);
        }
    }
    Save(sheet, out + "/zoom_rocket.png");
    SDL_FreeSurface(sheet);
}

// Every skin at 40 px, the size of a ball on a crowded board, magnified 2x pixel for pixel.
void SmallSheet(const std::string& out) {
    const int size = 40, gap = 8;
    const int w = gap + vx::art::kPlanetKindCount * (size + gap),
              h = gap + vx::art::kPlanetSkinCount * (size + gap);
    SDL_Surface* sheet = NewSheet(w, h, 0x0c1030);
    for (int s = 0; s < vx::art::kPlanetSkinCount; ++s) {
        for (int k = 0; k < vx::art::kPlanetKindCount; ++k) {
            Put(sheet, vx::art::PlanetSvg(s, k), gap + k * (size + gap), gap + s * (size + gap), size, size);
        }
    }
    // Enlarged from the finished 40 px pixels, not rasterised again at 80 px, which would show
    // detail that a ball of the real size does not have. The target is exactly twice as large both
    // ways, so each pixel becomes a 2 x 2 block.
    SDL_Surface* big = NewSheet(w * 2, h * 2, 0);
    SDL_BlitScaled(sheet, nullptr, big, nullptr);
    Save(big, out + "/small.png");
    SDL_FreeSurface(big);
    SDL_FreeSurface(sheet);
}

// One skin up close, to judge the drawing itself.
void ZoomSheet(const std::string& out, int skin) {
    const int size = 200, gap = 12;
    // A grid of 7 x 2 cells, enough for 14 kinds; a further row would fall below the sheet. Kind
    // 9, for example, goes to column 2 of row 1, at (436, 224).
    SDL_Surface* sheet = NewSheet(gap + 7 * (size + gap), gap + 2 * (size + gap), 0x141a3a);
    for (int k = 0; k < vx::art::kPlanetKindCount; ++k) {
        Put(sheet, vx::art::PlanetSvg(skin, k), gap + (k % 7) * (size + gap), gap + (k / 7) * (size + gap),
            size, size);
    }
    Save(sheet, out + "/zoom.png");
    SDL_FreeSurface(sheet);
}

// Lays out pieces at fixed positions on a fixed 1500 x 1300 sheet. Only the rockets and flames
// take their size from the shared constants, so when those change, check that they still clear the
// pieces beside them.
void RocketUiSheet(const std::string& out) {
    using namespace vx::art;
    SDL_Surface* sheet = NewSheet(1500, 1300, 0x141a3a);
    const float ppu = kReferencePixelsPerUnit;
    const int bw = static_cast<int>(kRocketWidth * ppu), bh = static_cast<int>(kRocketHeight * ppu);
    const int hh = static_cast<int>(kRocketHeadHeight * ppu);
    const int fw = static_cast<int>(kRocketFlameWidth * ppu), fh = static_cast<int>(kRocketFlameHeight * ppu);
    const int ball = static_cast<int>(0.56f * ppu);
    // Three rockets: empty, full, launching with head and flame.
    for (int r = 0; r < 3; ++r) {
        const int x = 20 + r * (bw + 30), y = 20 + hh;
        // Drawn before the body, which then covers the top 4 px of the flame.
        if (r == 2) Put(sheet, RocketFlameSvg(1), x + (bw - fw) / 2, y + bh - 4, fw, fh);
        Put(sheet, RocketBodySvg(), x, y, bw, bh);
        if (r >= 1) {
            Put(sheet, RocketHeadSvg(), x, y - hh + 2, bw, hh);
            for (int slot = 0; slot < 4; ++slot) {
                const float cy = static_cast<float>(y) + bh / 2.0f - kRocketSlotY[slot] * ppu;
                // Steps of 3 give four different kinds within a rocket, and r shifts the start:
                // the second rocket shows 5, 8, 11 and 0, the third 10, 13, 2 and 5.
                Put(sheet, PlanetSvg(0, (slot * 3 + r * 5) % 14), x + (bw - ball) / 2,
                    static_cast<int>(cy) - ball / 2, ball, ball);
            }
        }
    }
    // Flame frames and smoke.
    for (int f = 0; f < kRocketFlameFrames; ++f)
        Put(sheet, RocketFlameSvg(f), 520 + f * (fw + 12), 40, fw, fh);
    Put(sheet, SmokePuffSvg(), 520, 240, 96, 96);
    Put(sheet, SmokePuffSvg(), 630, 250, 140, 140);
    // Buttons and panel.
    const ButtonStyle styles[] = {ButtonStyle::Amber, ButtonStyle::Green, ButtonStyle::Red,
                                  ButtonStyle::Glass};
    for (int i = 0; i < 4; ++i)
        Put(sheet, ButtonSvg(styles[i], 340, 132), 520 + (i % 2) * 360, 420 + (i / 2) * 150, 340, 132);
    const ButtonStyle circles[] = {ButtonStyle::CircleAmber, ButtonStyle::CircleGreen,
                                   ButtonStyle::CircleGlass};
    for (int i = 0; i < 3; ++i) {
        Put(sheet, ButtonSvg(circles[i], 132, 132), 1260, 20 + i * 150, 132, 132);
        // Multiples of three pick Pause, Undo and Settings from the enum, so reordering Icon
        // changes what is shown here.
        Put(sheet, IconSvg(static_cast<Icon>(i * 3)), 1260 + 22, 20 + i * 150 + 18, 88, 88);
    }
    // The panel is opaque, so it must be drawn before the slider, gift bar and chests placed
    // within its area. Among those, each track comes before its fill, and the knob comes last.
    Put(sheet, PanelSvg(600, 380), 20, 900, 600, 380);
    // Panel contents: slider and gift bar as they would sit in a panel.
    Put(sheet, SliderBackSvg(), 60, 950, 520, 38);
    Put(sheet, SliderFillSvg(), 60, 950, 300, 38);
    Put(sheet, SliderKnobSvg(), 320, 936, 72, 72);
    Put(sheet, GiftBarBackSvg(), 60, 1040, 520, 52);
    Put(sheet, GiftBarFillSvg(), 60, 1040, 330, 52);
    Put(sheet, ChestSvg(false), 100, 1110, 150, 150);
    Put(sheet, ChestSvg(true), 300, 1110, 150, 150);
    // Small UI pieces.
    const std::string pieces[] = {CoinSvg(), LockSvg(), TickSvg(), StarSvg()};
    for (int i = 0; i < 4; ++i)
        Put(sheet, pieces[i], 520 + i * 110, 730, 96, 96);
    Put(sheet, AdBadgeSvg(), 960, 738, 112, 80);
    Put(sheet, ChestSvg(false), 1100, 700, 180, 180);
    Put(sheet, ChestSvg(true), 1290, 700, 180, 180);
    // Icons on glass circles and bare.
    for (int i = 0; i < kIconCount; ++i) {
        // Nine columns of 94 px end at 650 + 8 * 94 + 88 = 1490, just inside the sheet. Each icon
        // appears twice: at 64 px centred on its circle, and at 36 px bare beneath it.
        const int col = i % 9, row = i / 9;
        const int x = 650 + col * 94, y = 900 + row * 130;
        Put(sheet, ButtonSvg(ButtonStyle::CircleGlass, 88, 88), x, y, 88, 88);
        Put(sheet, IconSvg(static_cast<Icon>(i)), x + 12, y + 12, 64, 64);
        Put(sheet, IconSvg(static_cast<Icon>(i)), x + 26, y + 92, 36, 36);
    }
    Save(sheet, out + "/rockets_ui.png");
    SDL_FreeSurface(sheet);
}

// One column for each background, the 9:16 picture above the 3:4 one. The sheet is sized for six
// columns, so a larger kBackgroundCount needs a wider sheet.
void BackgroundSheet(const std::string& out) {
    using namespace vx::art;
    const int pw = 270, ph = 480, tw = 288, th = 384, gap = 12;
    SDL_Surface* sheet = NewSheet(gap + 6 * (pw + gap), 2 * gap + ph + th + gap, 0x000000);
    for (int id = 0; id < kBackgroundCount; ++id) {
        Put(sheet, BackgroundSvg(id, false), gap + id * (pw + gap), gap, pw, ph);
        // The lower picture is 18 px wider than the upper, so moving it 9 px left centres it in
        // the column.
        Put(sheet, BackgroundSvg(id, true), gap + id * (pw + gap) - 9, 2 * gap + ph, tw, th);
    }
    Save(sheet, out + "/backgrounds.png");
    SDL_FreeSurface(sheet);
}

// A board as the game lays it out: two rows of rockets on the sky, at the reference size.
void BoardSheet(const std::string& out, int skin, int bgId) {
    using namespace vx::art;
    SDL_Surface* sheet = NewSheet(1080, 1920, 0x000000);
    Put(sheet, BackgroundSvg(bgId, false), 0, 0, 1080, 1920);
    const float scale = 0.8f, ppu = kReferencePixelsPerUnit * scale;
    const int bw = static_cast<int>(kRocketWidth * ppu), bh = static_cast<int>(kRocketHeight * ppu);
    const int hh = static_cast<int>(kRocketHeadHeight * ppu);
    const int ball = static_cast<int>(0.56f * ppu);
    const float spacing = 0.72f * ppu * 1.6f;
    // Runs on across all the rockets, so the kinds follow one another through the whole board: the
    // fourth rocket holds 12, 13, 0 and 1.
    int n = 0;
    for (int row = 0; row < 2; ++row) {
        const int count = 6;
        for (int i = 0; i < count; ++i) {
            // Places the rockets symmetrically about the middle of the 1080 px sheet: with six in
            // a row the offsets run from -2.5 to +2.5 spacings.
            const int cx = static_cast<int>(540 + (i - (count - 1) / 2.0f) * spacing);
            const int top = row == 0 ? 420 : 1080;
            const int x = cx - bw / 2;
            if (row == 0 && i == 2) Put(sheet, RocketHeadSvg(), x, top - hh + 2, bw, hh);
            Put(sheet, RocketBodySvg(), x, top, bw, bh);
            // The last two rockets of the lower row are part empty: i = 4 gives 3 balls and i = 5
            // gives 2. All the others hold four.
            const int filled = (row == 1 && i >= 4) ? 4 - (i - 3) : 4;
            for (int slot = 0; slot < filled; ++slot) {
                const float cy = top + bh / 2.0f - kRocketSlotY[slot] * ppu;
                Put(sheet, PlanetSvg(skin, n % 14), cx - ball / 2, static_cast<int>(cy) - ball / 2, ball,
                    ball);
                ++n;
            }
        }
    }
    Save(sheet, out + "/board.png");
    SDL_FreeSurface(sheet);
}

// Times building the SVG text apart from rasterising it, then adds up the rasterising time by
// group. The figures are wall-clock times from a single pass, so they vary between runs.
void Timing() {
    using namespace vx::art;
    const Uint64 f = SDL_GetPerformanceFrequency();
    Uint64 t0 = SDL_GetPerformanceCounter();
    std::vector<ArtAsset> all = Catalogue();
    Uint64 t1 = SDL_GetPerformanceCounter();
    std::printf("catalogue: %zu assets, SVG text %.1f ms, %zu bytes\n", all.size(), 1000.0 * (t1 - t0) / f,
                [&] {
                    std::size_t n = 0;
                    for (const ArtAsset& a : all)
                        n += a.svg.size();
                    return n;
                }());
    std::map<std::string, std::pair<double, int>> groups;
    double worst = 0;
    std::string worstKey;
    for (const ArtAsset& a : all) {
        // The group is the part of the key before the first slash; a key without one is a group by
        // itself.
        std::string group = a.key.substr(0, a.key.find('/'));
        if (group == "bg") group += a.key.find("tablet") != std::string::npos ? " tablet" : " phone";
        // Eight characters are "planet/" and one more, so skins are kept apart only as long as
        // that one character differs.
        if (group == "planet") group = a.key.substr(0, 8); // per skin
        const Uint64 a0 = SDL_GetPerformanceCounter();
        SDL_Surface* s = Raster(a.svg, a.width, a.height);
        // The clock is read before the surface is freed, so only rasterising counts. A sprite that
        // fails still adds its time, and SDL_FreeSurface accepts the null.
        const double ms = 1000.0 * (SDL_GetPerformanceCounter() - a0) / f;
        SDL_FreeSurface(s);
        if (a.key.rfind("bg/", 0) == 0) {
            // Backgrounds are soft enough to rasterise at half size and scale up; show both.
            const Uint64 h0 = SDL_GetPerformanceCounter();
            // This second pass is only printed; it is not added to the group totals.
            SDL_Surface* half = Raster(a.svg, a.width / 2, a.height / 2);
            const double halfMs = 1000.0 * (SDL_GetPerformanceCounter() - h0) / f;
            SDL_FreeSurface(half);
            std::printf("  %-14s %6.1f ms, at half size %5.1f ms\n", a.key.c_str(), ms, halfMs);
        }
        groups[group].first += ms;
        groups[group].second += 1;
        // Backgrounds are left out here, since their far larger area would hide the slowest of the
        // ordinary sprites.
        if (group.rfind("bg", 0) != 0 && ms > worst) {
            worst = ms;
            worstKey = a.key;
        }
    }
    double total = 0, withoutBg = 0;
    for (const auto& [g, v] : groups) {
        std::printf("  %-10s %3d assets %8.1f ms\n", g.c_str(), v.second, v.first);
        total += v.first;
        if (g.rfind("bg", 0) != 0) withoutBg += v.first;
    }
    // The phone figure is an average over a fixed six backgrounds, so the divisor has to change
    // along with their number. If there is no such group, the lookup adds one with zero time and
    // prints 0.
    std::printf(
        "rasterise at nominal size: all %.1f ms; all but backgrounds %.1f ms; one phone background %.1f "
        "ms; slowest sprite %s %.2f ms\n",
        total, withoutBg, groups["bg phone"].first / 6.0, worstKey.c_str(), worst);
}

} // namespace

int main(int argc, char** argv) {
    std::string out = ".";
    int skin = 0, bg = 0;
    // Options are read in pairs of name and value. A last name without a value is ignored, and an
    // unknown name is skipped together with its value. A number that cannot be parsed becomes 0,
    // the same as the default.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--out") out = argv[i + 1];
        if (a == "--skin") skin = std::atoi(argv[i + 1]);
        if (a == "--bg") bg = std::atoi(argv[i + 1]);
    }
    // Must be set before SDL starts, as SDL looks for the driver name when video is initialised.
    // Everything is drawn on surfaces in memory, so no window or display is needed.
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (SDL_Init(0) != 0) {
        std::fprintf(stderr, "art_preview: SDL_Init failed: %s\n", SDL_GetError());
        return 1;
    }
    IMG_Init(IMG_INIT_PNG);
    // Each of these calls creates and frees its own surfaces, so their order does not matter, but
    // all must finish before IMG_Quit and SDL_Quit. The output directory has to exist already,
    // because saving a PNG does not create it.
    Timing();
    PlanetSheets(out);
    RocketUiSheet(out);
    BackgroundSheet(out);
    BoardSheet(out, skin, bg);
    ZoomSheet(out, skin);
    SmallSheet(out);
    ZoomUiSheet(out);
    ZoomRocketSheet(out);
    IMG_Quit();
    SDL_Quit();
    return 0;
}
