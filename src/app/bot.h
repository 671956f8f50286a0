#pragma once
// The bot: plays levels through real taps at rocket positions, as a player would, taking every panel's way
// out.

#include <cstdint>
#include <iosfwd>
#include <vector>

#include "app/game_session.h"

namespace vx::app {

struct BotOptions {
    int levels = 10;
    bool verbose = true; // one line per level
    int reportEvery =
        100; // a line of live objects, routines, tweens and memory every so many levels; 0: none
    // Random moves (none that launches a rocket) before each level is played out; a dead end met on the way
    // is rewound from its notice. The solution is played from where the rewind left the board.
    int wander = 0;
    uint64_t seed = 1;
};

// What a long run must not accumulate, read after a level.
struct BotVitals {
    int levels = 0;
    std::size_t objects = 0, routines = 0, tweens = 0;
    double residentMegabytes = 0; // 0 where the platform does not tell
};

struct BotReport {
    int levels = 0, won = 0, lost = 0;
    int64_t moves = 0, frames = 0;
    double gameSeconds = 0, wallSeconds = 0;
    std::size_t peakObjects = 0;
    int stuck = 0;                 // levels where the bot found no way on and gave up
    int overlaysClosed = 0;        // advertisements and dialogs closed on the way
    int deadEnds = 0;              // dead-end notices met, each rewound
    std::vector<BotVitals> vitals; // one per report line
};

// Takes the way into a level that a player would from where the game is: PLAY on the first screen, the way
// out of a finished level's panel, closing whatever covers the game.
void EnterLevel(GameSession& session, BotReport& report);

// Plays the board in play out through taps on its rockets, as the solver finds the way, until its end shows
// (a won level's or won deal's panel, or the lost panel). Whether a panel of a win came, in `won`; false
// when the board had no plan or no end came.
bool PlayBoardOut(GameSession& session, BotReport& report, bool& won);

// Plays on an already started session; prints one summary line per level and a total.
BotReport RunBot(GameSession& session, const BotOptions& options, std::ostream& out);

} // namespace vx::app
