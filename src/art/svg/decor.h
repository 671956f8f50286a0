#pragma once
// Soft light for the menus and highlights: white on transparent, so that the host tints them.

#include <string>

namespace vx::art {

// A soft halo with a brighter ring, 256 x 256: drawn behind a button to draw the eye to it.
std::string GlowSvg();
// Twelve soft rays about the centre, 512 x 512: the slowly turning light behind the title.
std::string LightRaysSvg();
// A shooting star flying to the right: a bright head with a tapering tail behind it, 384 x 96.
std::string ShootingStarSvg();

} // namespace vx::art
