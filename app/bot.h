#pragma once
// The bot: plays levels through real taps at tube positions, as a player would, taking every panel's way out.

#include <cstdint>
#include <iosfwd>

#include "app/game_session.h"

namespace vx::app {

struct BotOptions {
    int levels = 10;
    bool verbose = true; // one line per level
};

struct BotReport {
    int levels = 0, won = 0, lost = 0;
    int64_t moves = 0, frames = 0;
    double gameSeconds = 0, wallSeconds = 0;
    std::size_t peakObjects = 0;
    int stuck = 0;          // levels where the bot found no way on and gave up
    int overlaysClosed = 0; // advertisements and dialogs closed on the way
};

// Plays on an already started session; prints one summary line per level and a total.
BotReport RunBot(GameSession& session, const BotOptions& options, std::ostream& out);

} // namespace vx::app
