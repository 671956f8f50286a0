#pragma once
// Dealing a level's board. A pure function: the random numbers come from the source handed in, and so does
// the check that a deal can be won, so that a test can deal with a source and a check of its own.
//
// A deal draws one planet of the skin set for each kind the level fills, makes four of each, and spreads
// them over the filled rockets, four to a rocket, with no rocket dealt complete. A deal that the check
// refuses is dealt again, up to `maxDeals` times; the last one is kept then, unproven.

#include <functional>
#include <vector>

#include "puzzle/board.h"

namespace vx::puzzle {

// A uniform integer in [a, b).
using RandomRange = std::function<int(int a, int b)>;
using SolvableCheck = std::function<bool(const Board& board)>;

struct DealRequest {
    int rockets = 3;           // on the board, the empty ones after the filled ones
    int kinds = 2;             // rockets filled; at most the set's size
    std::vector<int> setKinds; // the kind of each planet of the skin set
    bool teaching = false;     // level 1's fixed board: the first kinds in order, two planets crossed
    int maxDeals = 64;
};

struct Deal {
    // The set's planets drawn, one per kind, in the order drawn. Planet b of the deal (0 to 4 kinds - 1) is a
    // copy of drawn[b / 4].
    std::vector<int> drawn;
    // The deal's planet in each slot: slot p is rocket p / 4, fourth p % 4 from the bottom.
    std::vector<int> slots;
    int attempts = 0;   // deals made, 1 when the first one passed the check
    bool proven = true; // the check passed (the teaching board needs none)
};

Deal DealBoard(const DealRequest& request, const RandomRange& random, const SolvableCheck& solvable);
// The board a deal makes: its rockets filled as the slots say, the empty ones after them.
Board BoardOf(const DealRequest& request, const Deal& deal);

} // namespace vx::puzzle
