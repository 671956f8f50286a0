// The software canvas on small pictures: how a raster is classified, runs that draw what blending each pixel
// draws, and a quarter-symmetric picture turned by its quadrant as a whole rotation turns it.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "host/sdl/software_canvas.h"

namespace vx::host {
namespace {

// Straight-alpha ARGB of a side x side picture made by `f(x, y)`.
template <class F> std::shared_ptr<Raster> Picture(int w, int h, F f) {
    std::vector<uint32_t> argb(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            argb[static_cast<std::size_t>(y) * w + x] = f(x, y);
    return Raster::FromStraight(argb.data(), w, h, w);
}

// Twelve soft white rays, as the menu's light has, nothing beyond the inscribed circle.
std::shared_ptr<Raster> Rays(int side) {
    // Half a pixel is added so that distances run from pixel centres to the true middle. A quarter
    // turn adds 1080 degrees to 12 * a, three whole turns, so the rays fall on each other and the
    // picture is quarter symmetric.
    return Picture(side, side, [side](int x, int y) {
        const double dx = x + 0.5 - side / 2.0, dy = y + 0.5 - side / 2.0,
                     r = std::hypot(dx, dy) / (side / 2.0);
        const double a = std::atan2(dy, dx), ray = std::cos(12 * a);
        // A ray starts where the cosine passes 0.6, is full from about 0.93, and fades evenly
        // towards the rim. Halfway out its middle has v = 0.5, which lround turns into alpha 128.
        const double v = r >= 1 ? 0 : std::clamp((ray - 0.6) * 3, 0.0, 1.0) * (1 - r);
        return static_cast<uint32_t>(std::lround(v * 255)) << 24 | 0xffffffu;
    });
}

TEST(Raster, IsClassifiedByItsPixels) {
    struct Row {
        const char* what;
        std::shared_ptr<Raster> raster;
        bool opaque, white, symmetric;
    };
    const Row rows[] = {
        {"an opaque gradient",
         Picture(64, 64, [](int x, int y) { return 0xff000000u | uint32_t(x * 4) << 16 | uint32_t(y); }),
         true, false, false},
        {"white rays", Rays(64), false, true, true},
        {"a coloured disc",
         Picture(64, 64, [](int x, int y) { return std::hypot(x - 31.5, y - 31.5) < 30 ? 0xff3080c0u : 0u; }),
         false, false, true},
        {"a disc lit from one side",
         Picture(64, 64,
                 [](int x, int y) {
                     // x * 4 is at most 252, so it stays within green. The outline survives a
                     // quarter turn but the colours, growing to the right, do not.
                     return std::hypot(x - 31.5, y - 31.5) < 30 ? 0xff000000u | uint32_t(x * 4) << 8 : 0u;
                 }),
         false, false, false},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(r.raster->opaque, r.opaque) << r.what;
        EXPECT_EQ(r.raster->white(), r.white) << r.what;
        EXPECT_EQ(r.raster->quarterSymmetric, r.symmetric) << r.what;
    }
}

TEST(SoftwareCanvas, RunsDrawWhatBlendingEveryPixelDraws) {
    // A glass panel's shape: a translucent face of one colour per row, a soft edge, a clear corner.
    auto panel = Picture(200, 120, [](int x, int y) {
        if (x < 6 && y < 6) return 0u;
        const uint32_t a = x < 3 || x > 196 ? 120u : 230u;
        // y / 8 is at most 14, so it only raises blue from 0x50 to 0x5e and never carries into
        // green; each row keeps one colour across its face.
        return a << 24 | (0x203050u + uint32_t(y / 8));
    });
    // Without rows the copy below would be no different from the panel, and the comparison would
    // prove nothing.
    ASSERT_FALSE(panel->rows.empty());
    Raster plain = *panel;
    plain.runs.clear();
    plain.rows.clear();
    for (const Color tint : {Color::White(), Color::Hex(0xffc080, 0.6f)}) {
        std::vector<uint32_t> a(300 * 200, 0xff405060u), b = a;
        SoftwareCanvas ca(a.data(), 300, 200, 300), cb(b.data(), 300, 200, 300);
        ca.SetClip(10, 10, 250, 170);
        cb.SetClip(10, 10, 250, 170);
        // The clip starts five pixels right of the target, so the first column drawn is source
        // column 25. The face spans columns 3 to 196, so its run has to be cut at both ends.
        ca.Blit(*panel, {20, 10, 170, 100}, 5, 30, tint);
        cb.Blit(plain, {20, 10, 170, 100}, 5, 30, tint);
        EXPECT_EQ(a, b);
    }
}

TEST(SoftwareCanvas, LittleChangesAreDrawnAndPresentedWhereTheyAreAndNowhereBetween) {
    // A background, and a small picture moving at either end of the same rows.
    const int w = 640, h = 360;
    // The pattern stays below bit 13, so alpha remains 0xff, and neighbouring pixels differ, which
    // makes a patch restored from the wrong place show up.
    auto ground = Picture(w, h, [](int x, int y) { return 0xff000000u | static_cast<uint32_t>(x * 7 ^ y * 3); });
    auto dot = Picture(20, 20, [](int x, int y) { return (x + y) % 3 ? 0xc0ff8040u : 0x40ffffffu; });
    std::vector<uint32_t> stepped(static_cast<std::size_t>(w) * h), whole = stepped;
    SoftwareCanvas cs(stepped.data(), w, h, w), cw(whole.data(), w, h, w);
    auto draw = [&](SoftwareCanvas& c, int frame) {
        c.Record();
        c.Blit(*ground, {0, 0, w, h}, 0, 0, Color::Hex(0xffffff));
        c.Blit(*dot, {0, 0, 20, 20}, 10 + frame * 2, 100, Color::Hex(0xffffff));
        c.Blit(*dot, {0, 0, 20, 20}, 600 - frame * 3, 110 + frame, Color::Hex(0xffffff, 0.8f));
        c.Replay();
    };
    for (int frame = 0; frame < 12; ++frame) {
        draw(cs, frame);
        // The reference canvas forgets its last frame before each draw, while the stepped one
        // carries its own over.
        cw.Invalidate();
        draw(cw, frame);
        EXPECT_EQ(stepped, whole) << "frame " << frame;
        // The first frame has no earlier one to differ from, so the limits on the redrawn area
        // start with the second.
        if (frame == 0) continue;
        long area = 0;
        for (const RasterRect& r : cs.drawn()) {
            area += static_cast<long>(r.w) * r.h;
            // The left dot never reaches past x = 52 and the right one never starts before 567, so
            // a rectangle failing this has joined the two.
            EXPECT_TRUE(r.x + r.w <= 200 || r.x >= 440) << "the width between the two was drawn again";
        }
        EXPECT_GT(area, 0);
        // One step uncovers and covers about 22 x 20 pixels on the left and 23 x 21 on the right,
        // 923 in all; the limit of 4608 leaves room for coarser rectangles.
        EXPECT_LT(area, 2 * 48 * 48) << "frame " << frame;
    }
}

TEST(SoftwareCanvas, AQuarterSymmetricPictureTurnsAsAWholeRotationTurnsIt) {
    auto rays = Rays(200);
    ASSERT_TRUE(rays->quarterSymmetric);
    for (const float degrees : {0.0f, 7.3f, 29.4f, 123.0f, -12.5f}) {
        std::vector<uint32_t> turned(260 * 260, 0xff102030u), whole = turned;
        SoftwareCanvas ct(turned.data(), 260, 260, 260), cw(whole.data(), 260, 260, 260);
        for (int draw = 0; draw < 3; ++draw) // the second draw makes the table of radius and angle
            ct.BlitTurned(*rays, {130, 130}, degrees + draw * 0.001f, Color::Hex(0xf3c151, 0.8f));
        // Draws blend over what is there, so the warm-up layers must be wiped before the one that
        // is compared. The canvas itself is kept, and with it the table.
        std::fill(turned.begin(), turned.end(), 0xff102030u);
        ct.BlitTurned(*rays, {130, 130}, degrees, Color::Hex(0xf3c151, 0.8f));
        cw.BlitTransformed(*rays, {0, 0, 200, 200}, {130, 130}, {200, 200}, degrees,
                           Color::Hex(0xf3c151, 0.8f));
        // Where the rays meet they are narrower than a pixel, and each way of sampling aliases its own way.
        double total = 0;
        int worst = 0;
        for (std::size_t i = 0; i < turned.size(); ++i) {
            const double r = std::hypot(static_cast<double>(i % 260) + 0.5 - 130,
                                        static_cast<double>(i / 260) + 0.5 - 130);
            // Blue, green and red are compared; alpha is left out.
            for (int k = 0; k < 24; k += 8) {
                const int d = std::abs(static_cast<int>(turned[i] >> k & 0xff) -
                                       static_cast<int>(whole[i] >> k & 0xff));
                total += d;
                // A ray is about 8.9 degrees wide, less than a pixel within 6.5 pixels of the
                // centre. The inner 16 pixels therefore count towards the average but not towards
                // the worst difference.
                if (r > 16) worst = std::max(worst, d);
            }
        }
        EXPECT_LT(total / (turned.size() * 3.0), 0.3) << degrees;
        EXPECT_LE(worst, 24) << degrees;
    }
}

} // namespace
} // namespace vx::host

namespace vx::host {
namespace {

TEST(SoftwareCanvas, EightPixelsAtATimeDrawWhatFourDo) {
    std::vector<uint32_t> pictures[2];
    for (int wide = 0; wide < 2; ++wide) {
        // The switch is static, so it holds for every canvas, not just the one made below.
        SoftwareCanvas::AllowWideKernels(wide == 1);
        // Widths of 203, 201 and 301 are not multiples of four or eight, so rows end in leftover
        // pixels: 203 is 25 eights and 3. Alpha takes values from 0 to 255.
        auto panel =
            Picture(203, 97, [](int x, int y) { return uint32_t((x * 7 + y) % 256) << 24 | 0x3060a0u; });
        auto rays = Rays(120);
        std::vector<uint32_t>& p = pictures[wide];
        // The pixels are allocated before the canvas takes their address; a later resize could
        // leave it pointing at freed memory.
        p.assign(301 * 211, 0xff405060u);
        SoftwareCanvas c(p.data(), 301, 211, 301);
        c.Fill(3, 5, 290, 190, Color::Hex(0x101428, 0.84f));
        c.Blit(*panel, {1, 2, 201, 95}, 7, 9, Color::White());
        c.Blit(*panel, {0, 0, 203, 97}, 50, 100, Color::Hex(0xffc080, 0.7f));
        c.Blit(*rays, {0, 0, 120, 120}, 150, 20, Color::Hex(0xf3c151, 0.5f));
        for (int draw = 0; draw < 3; ++draw)
            c.BlitTurned(*rays, {90, 110}, 11.0f + draw, Color::Hex(0xf3c151, 0.9f));
    }
    // Put back before the comparison, so that tests running afterwards in this process do not
    // inherit this one's setting.
    SoftwareCanvas::AllowWideKernels(true);
    EXPECT_EQ(pictures[0], pictures[1]);
}

} // namespace
} // namespace vx::host
