/*
 * Draws three white pictures whose shape lies mostly in gradient opacity, each fading to zero at
 * its outer edge or tail end so that no hard border shows. Later shapes paint over earlier ones.
 */
#include "art/svg/decor.h"

#include <cmath>
#include <numbers>

#include "art/svg/svg_builder.h"

namespace vx::art {

namespace {
const Color kWhite = Rgb(0xffffff);
}

std::string GlowSvg() {
    SvgBuilder b(256, 256);
    // Opacity peaks at 0.72 of the radius, about 92 pixels out, just outside the stroked ring,
    // which spans 83 to 89.
    const std::string halo = b.Radial(
        0.5f, 0.5f, 0.5f, {{0, kWhite, 0}, {0.5f, kWhite, 0.05f}, {0.72f, kWhite, 0.55f}, {1, kWhite, 0}});
    b.Circle(128, 128, 128, Paint::Url(halo));
    b.Circle(128, 128, 86, Paint::Stroke(kWhite, 6, 0.7f));
    return b.Finish();
}

std::string LightRaysSvg() {
    SvgBuilder b(512, 512);
    const std::string ray =
        b.RadialAbs(256, 256, 256, {{0, kWhite, 0.55f}, {0.45f, kWhite, 0.18f}, {1, kWhite, 0}});
    constexpr int kRays = 12;
    constexpr float kHalfWidth = 0.11f; // radians either side of a ray's axis
    PathData rays;
    // Axes stand 30 degrees apart and each wedge is about 12.6 degrees wide, leaving gaps of about
    // 17.4.
    for (int i = 0; i < kRays; ++i) {
        const float a = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / kRays;
        rays.M(256, 256)
            .L(256 + 256 * std::cos(a - kHalfWidth), 256 + 256 * std::sin(a - kHalfWidth))
            .L(256 + 256 * std::cos(a + kHalfWidth), 256 + 256 * std::sin(a + kHalfWidth))
            .Z();
    }
    b.Path(rays, Paint::Url(ray));
    // Softens the centre, where the wedges' points meet.
    const std::string core = b.RadialAbs(256, 256, 120, {{0, kWhite, 0.35f}, {1, kWhite, 0}});
    b.Circle(256, 256, 120, Paint::Url(core));
    return b.Finish();
}

std::string ShootingStarSvg() {
    SvgBuilder b(384, 96);
    const std::string tail = b.Linear(0, 0, 1, 0, {{0, kWhite, 0}, {0.7f, kWhite, 0.45f}, {1, kWhite, 0.9f}});
    b.Path(PathData().M(8, 48).L(336, 36).Q(352, 48, 336, 60).Z(), Paint::Url(tail));
    // Reaches x = 376 and y = 8 to 88, so it fits the canvas uncut.
    const std::string halo =
        b.RadialAbs(336, 48, 40, {{0, kWhite, 0.8f}, {0.4f, kWhite, 0.3f}, {1, kWhite, 0}});
    b.Circle(336, 48, 40, Paint::Url(halo));
    b.Circle(336, 48, 11, Paint::Fill(kWhite));
    return b.Finish();
}

} // namespace vx::art
