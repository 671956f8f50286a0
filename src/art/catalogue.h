#pragma once
// Every fixed sprite of the game under a stable key, with the size it is drawn at on the 1080-wide
// reference canvas. The host rasterises these at start; parametric keys (buttons and panels of any
// size) are built on demand by SvgForKey.

#include <string>
#include <string_view>
#include <vector>

namespace vx::art {

struct ArtAsset {
    std::string key;
    std::string svg;
    int width; // nominal pixels at the 1080-wide reference
    int height;
};

// World units to reference pixels: the camera shows about 10 units over 1920 pixels.
constexpr float kReferencePixelsPerUnit = 192.0f;

std::vector<ArtAsset> Catalogue();

// The SVG of a catalogue key, or of "button/<style>/<w>x<h>" (style: amber, green, red, glass,
// circle_amber, circle_green, circle_glass), "panel/<w>x<h>", "switch/on|off/<w>x<h>",
// "slider/back|fill/<w>x<h>" or
// "fx/<kind>/<variant>/<percent>" (a particle's look at an opacity) or "hint_arrow/<dx>/<dy>" (the hint's
// arrow, art/svg/hint_arrow.h). Empty for anything else.
std::string SvgForKey(std::string_view key);

} // namespace vx::art
