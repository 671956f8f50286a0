#pragma once
// The command line of the game program.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/build_settings.h"

namespace vx::app {

struct Options {
    bool headless = false;
    std::optional<int64_t> frames; // headless: stop after this many frames
    std::optional<double> seconds; // headless: stop after this much game time
    std::optional<uint64_t> seed;
    std::string dataDir; // empty: the per-user data folder (or a fresh temporary one for scripts)
    std::string cacheDir; // not an option: a window's pictures, when not in the data folder's rasters/
    std::string script;  // scripted driver
    bool bot = false;
    bool monkey = false; // random play with the invariants checked (--seconds of play, --seed)
    std::string trace;   // monkey: where the script of a broken invariant goes
    int levels = 10;
    int wander = 0; // bot: random moves before playing each level out, dead ends rewound
    std::string device = "phone";
    bool deviceGiven = false; // --device was given: its shape holds whatever the window's
    std::string language; // empty: the device's
    std::string screenshot;
    std::string settings;          // a JSON file over the build's settings
    platform::BuildSettings build; // the build's settings with that file laid over them, once read
    bool quiet = false;
    bool verbose = false;             // a window's run: the log's information lines too, not only its warnings
    std::optional<bool> fullscreen;   // a window's run: full screen or not, over what the last run left
    bool traceStore = false; // scripts: report every durable store write on stdout
    bool help = false;
    bool scriptCommands = false; // print the scripted driver's commands and stop
    bool version = false;        // print the game's version and stop
    std::string exportProgress;  // write the data folder's progress to this file and stop
    std::string importProgress;  // take the progress in this file into the data folder and stop
    bool yes = false;            // --import-progress replaces without asking
};

// The longest headless run a command line may ask for: about 11 days of game time.
inline constexpr int64_t kMaxFrames = 60'000'000;
inline constexpr double kMaxSeconds = kMaxFrames / 60.0;
inline constexpr int kMaxLevels = 1'000'000;

// Parses argv; returns an error text for a bad command line.
std::optional<std::string> ParseOptions(const std::vector<std::string>& args, Options& out);
// --help: the player's options, then the developer's under a heading of their own.
std::string HelpText();
// The short form a bad command line is answered with.
std::string UsageText();

} // namespace vx::app
