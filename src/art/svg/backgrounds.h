#pragma once
// Full-screen backgrounds behind the board, composed for each screen shape rather than stretched.

#include <string>
#include <vector>

namespace vx::art {

constexpr int kPhoneBackgroundWidth = 1080;
constexpr int kPhoneBackgroundHeight = 1920;
constexpr int kTabletBackgroundWidth = 1536;
constexpr int kTabletBackgroundHeight = 2048;

// A background of the shop's table (art/items.h) by its id; an unknown id is reported and drawn as the
// default sky.
std::string BackgroundSvg(int id, bool tablet);

// A shape of a background that draws the eye (a planet, a moon, a balloon, a galaxy, a cloud), as the circle
// that holds it, in the picture's own pixels. The game's top bar must not stand over one.
struct BackgroundFeature {
    const char* what;
    float x, y, radius;
};
std::vector<BackgroundFeature> BackgroundFeatures(int id, bool tablet);

// Each sky's picture and the shapes in it, for the table.
std::string DeepSpaceSvg(bool tablet);
std::string MarsSvg(bool tablet);
std::string SugarSkySvg(bool tablet);
std::string OrbitSvg(bool tablet);
std::string GalaxySvg(bool tablet);
std::string BalloonSkySvg(bool tablet);
std::vector<BackgroundFeature> DeepSpaceFeatures(bool tablet);
std::vector<BackgroundFeature> MarsFeatures(bool tablet);
std::vector<BackgroundFeature> SugarSkyFeatures(bool tablet);
std::vector<BackgroundFeature> OrbitFeatures(bool tablet);
std::vector<BackgroundFeature> GalaxyFeatures(bool tablet);
std::vector<BackgroundFeature> BalloonSkyFeatures(bool tablet);

} // namespace vx::art
