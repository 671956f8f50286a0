#pragma once
// The window program and the offscreen renderer behind --screenshot.

#include <filesystem>
#include <string>

#include "app/options.h"
#include "engine/scene.h"

namespace vx::host {

// The player's own data folder (SDL's per-user folder for the game); empty when there is none.
std::filesystem::path UserDataDir();

// Opens a portrait window of the device profile's shape and runs the game until it is closed.
int RunWindow(const app::Options& options);

// Draws the scene's current frame offscreen at its screen size and writes it as a PNG. No display needed.
bool SaveScreenshot(Scene& scene, const std::string& file);

} // namespace vx::host
