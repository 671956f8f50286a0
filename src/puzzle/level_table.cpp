/*
 * Picks the first row whose lastLevel reaches the level, so the table must stay in ascending
 * order.
 */
#include "puzzle/level_table.h"

namespace vx::puzzle {

const LevelRow& LevelRowOf(int level) {
    for (const LevelRow& row : kLevelTable)
        if (level <= row.lastLevel) return row;
    return kLevelTable[std::size(kLevelTable) - 1];
}

int LevelSeconds(int level) {
    const int seconds = LevelRowOf(level).seconds;
    // Level 5 gets 3 * (40 / 4) = 30 seconds.
    return level != 0 && level % 5 == 0 ? 3 * (seconds / 4) : seconds;
}

} // namespace vx::puzzle
