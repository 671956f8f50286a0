#pragma once
// The window program and the offscreen renderer behind --screenshot. The window runs any game that offers
// its frames (engine/frame.h); it knows nothing of the game itself.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/frame.h"
#include "host/sdl/window_place.h"
#include "platform/audio.h"
#include "platform/device.h"

namespace vx::host {

struct WindowOptions {
    ScreenInfo screen;                // the device profile's: a portrait window keeps its shape when resized
    // The window's shape picks the layout (no --device was given): a landscape window plays the landscape
    // layout across all of it, a portrait one the profile's shape; the first window on a landscape
    // display opens landscape.
    bool followShape = false;
    std::string language;             // wins over the desktop's locales when given
    std::filesystem::path dataFolder; // the game's files; empty: the desktop's per-user folder for it
    std::filesystem::path cacheFolder; // the pictures kept between runs; empty: the data folder's rasters/
    std::optional<int64_t> frames;    // the window closes after that many frames (start-up timing)
    std::optional<double> seconds;    // ... or after that many seconds
    std::optional<bool> fullscreen;   // over the kept place's: --fullscreen, --windowed
    // Asked between frames: true brings the window to the front (a second start of the game knocked).
    std::function<bool()> raiseWanted;
    // The program exits right after (as std::_Exit does): the audio device, the window system's connection
    // and the libraries are left for the process's end, instead of waited for one by one.
    bool exitAfter = false;
};

// What the window hands the game it runs.
struct WindowParts {
    std::shared_ptr<platform::Device> device;
    std::shared_ptr<platform::Audio> audio;
    ScreenInfo screen;    // the profile's screen scaled to the window's picture
    int refreshRate = 60; // the display's
    std::filesystem::path
        dataFolder; // the game's files (the window keeps its pictures there too); empty: none
};
using GameMaker = std::function<std::unique_ptr<FrameSource>(const WindowParts&)>;

// What a window's run did, for the logs and the tests.
struct WindowRun {
    int exitCode = 0;
    int64_t frames = 0; // frames stepped
    int64_t drawn = 0;  // ... and of them drawn; a frame that would show the same picture is not drawn again
    double seconds = 0;
    WindowPlace place; // where the window was at the end, out of full screen, as kept for the next run
};

// The player's own data folder (SDL's per-user folder for the game); empty when there is none.
std::filesystem::path UserDataDir();

// Opens a portrait window of the profile's shape and runs the game `make` returns until the window is
// closed (or the options' frames or seconds are over).
WindowRun RunWindow(const WindowOptions& options, const GameMaker& make);

// A message box for a player who started the game from a menu, where standard error shows nothing; false
// when there is no display to show it on.
bool ShowMessage(const std::string& title, const std::string& text);

// Draws a frame offscreen at its screen size and writes it as a PNG. No display needed.
bool SaveScreenshot(const FrameView& view, const std::string& file);

} // namespace vx::host
