#pragma once
// Full-screen backgrounds behind the board, composed for each screen shape rather than stretched.

#include <string>
#include <vector>

namespace vx::art {

enum class BackgroundId { Default, Mars, Sugar, Orbit, Galaxy, Baloon };
constexpr int kBackgroundCount = 6;

constexpr int kPhoneBackgroundWidth = 1080;
constexpr int kPhoneBackgroundHeight = 1920;
constexpr int kTabletBackgroundWidth = 1536;
constexpr int kTabletBackgroundHeight = 2048;

// id 0..5; an unknown id is reported and drawn as the default sky.
std::string BackgroundSvg(int id, bool tablet);

// A shape of a background that draws the eye (a planet, a moon, a balloon, a galaxy, a cloud), as the circle
// that holds it, in the picture's own pixels. The game's top bar must not stand over one.
struct BackgroundFeature {
    const char* what;
    float x, y, radius;
};
std::vector<BackgroundFeature> BackgroundFeatures(int id, bool tablet);

} // namespace vx::art
