#pragma once
// The levels, as rows of a table: each row holds a range of levels and says how many rockets their boards
// have, how many of them are filled (one kind of planet each), how long the clock runs, and where the rockets
// stand. Levels grow from 3 rockets and 30 seconds to 13 rockets and 120 seconds.

#include <climits>
#include <iterator>

namespace vx::puzzle {

struct LevelRow {
    int lastLevel;    // the row holds the levels after the previous row's, up to this one
    int rockets;      // on the board when it is dealt
    int kinds;        // rockets filled, each with four planets of one kind; the others stay empty
    int seconds;      // on the clock at the start
    float left;       // world x of each row's first rocket
    float width;      // from a row's first rocket to its last
    float top;        // world y of the first row
    float scale;      // of every rocket dealt; 1 is the template's own size
    float extraScale; // of the extra rocket a booster adds
};

// Rows lie this far apart in the world; wider once the extra rocket joins (the board camera frames them
// between the bars).
inline constexpr float kRowStep = 3.3f;
inline constexpr float kExtraRowStep = 3.7f;
// A row holds at most this many rockets.
inline constexpr int kMaxColumns = 7;

// clang-format off
inline constexpr LevelRow kLevelTable[] = {
    // last     rockets kinds seconds  left    width  top   scale extraScale
    {1,         3,      2,    30,      -1.5f,  3.2f,  0.3f, 1.0f, 1.0f},
    {14,        5,      3,    40,      -1.7f,  3.4f,  1.3f, 0.9f, 1.0f},
    {29,        7,      5,    60,      -1.8f,  3.6f,  1.3f, 0.9f, 1.0f},
    {44,        9,      7,    80,      -1.7f,  3.4f,  1.3f, 0.9f, 1.0f},
    {59,        11,     9,    100,     -1.8f,  3.6f,  1.3f, 0.8f, 0.8f},
    {INT_MAX,   13,     11,   120,     -1.9f,  3.8f,  1.3f, 0.8f, 0.8f},
};
// clang-format on

// The row of a level; a level below 1 plays as level 1.
const LevelRow& LevelRowOf(int level);
// The seconds a level starts with: its row's, or three quarters of them (to a whole quarter) on every fifth
// level.
int LevelSeconds(int level);
// Level 1 teaches the game with one fixed board.
inline bool IsTeachingLevel(int level) {
    return level == 1;
}

} // namespace vx::puzzle
