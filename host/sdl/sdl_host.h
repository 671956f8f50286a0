#pragma once
// The window program and the offscreen renderer behind --screenshot.

#include <string>

#include "app/options.h"
#include "engine/scene.h"

namespace vx::host {

// Opens a portrait window of the device profile's shape and runs the game until it is closed.
int RunWindow(const app::Options& options);

// Draws the scene's current frame offscreen at its screen size and writes it as a PNG. No display needed.
bool SaveScreenshot(Scene& scene, const std::string& file);

} // namespace vx::host
