#pragma once
// The deal of the day: a board dealt from the calendar day, so that every player of a band gets the same one
// on the same day, and a step harder than the player's band of levels: the next band's rockets and kinds
// and clock, or, past the last band, its board with a quarter less time. Its random numbers are the same on
// every device (no library distribution, whose results differ between standard libraries).

#include <cstdint>

#include "puzzle/deal.h"
#include "puzzle/level_table.h"

namespace vx::puzzle {

// A band of levels is a row of the level table; its number is the row's place, from 0.
int BandOf(int level);
inline constexpr int kBands = static_cast<int>(std::size(kLevelTable));

struct DailyShape {
    int band = 0;          // the band the deal is dealt for (the player's)
    const LevelRow* row{}; // the rockets, kinds and places of its board
    int seconds = 0;       // on its clock at the start
};
DailyShape DailyShapeFor(int level);

// The day's random numbers for a band, from the start of its deal.
RandomRange DailyRandom(int64_t day, int band);

} // namespace vx::puzzle
