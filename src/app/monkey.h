#pragma once
// The monkey player: plays the whole game at random, as a new player tapping about would (any control that
// shows, rockets, empty space, the back key, waits, closing and reopening the game) while it decides every
// advertisement at random, and checks the game's invariants after every frame. A broken invariant is
// reported with its seed and written as a driver script, shrunk to the steps that still break it.

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>

#include "platform/build_settings.h"

namespace vx::app {

struct MonkeyOptions {
    double seconds = 600; // of play: frames at 60 a second, overlays included
    uint64_t seed = 1;
    std::filesystem::path dataDir; // required; the store the game opens and reopens
    std::string device = "phone";
    std::string language = "ENGLISH";
    std::filesystem::path script;  // where a broken invariant's script goes; empty: monkey-<seed>.vxs
    double shrinkSeconds = 120;    // wall time the shrinking may take
    platform::BuildSettings build; // the runs' addresses and switches
};

// Returns the exit code: 0 when every invariant held, 1 on a violation, 2 when the monkey itself failed.
int RunMonkey(const MonkeyOptions& options, std::ostream& out, std::ostream& err);

} // namespace vx::app
