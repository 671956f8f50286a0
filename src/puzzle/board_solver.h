#pragma once
// Decides whether a board can be won and finds one way to do it: the deal refuses boards that cannot be won,
// the dead-end watch judges each position, the bot and the monkey play the moves it finds. The rule is the
// board's (puzzle/board.h); its moves replay on the board it was given, launching rockets as they complete.
// The search keeps its own packed copy of the position for speed, checked against the board by the tests.

#include <cstddef>
#include <memory>
#include <vector>

#include "puzzle/board.h"

namespace vx::puzzle {

struct SolverLimits {
    /// The search stops, with `exhausted` set, once it has seen this many distinct states.
    std::size_t maxStates = 200000;
};

struct SolverResult {
    bool solved = false;
    bool exhausted = false;  ///< the state limit stopped the search; solvability is unknown
    bool invalid = false;    ///< the board was rejected with a log line and not searched
    std::vector<Move> moves; ///< when solved: replays on the input board
    std::size_t statesVisited = 0;
};

/// Largest board the solver takes: the biggest level plus its extra rocket fits with room to spare.
inline constexpr int kSolverMaxTubes = 16;
/// Planet kinds are 0 .. kSolverKindCount - 1.
inline constexpr int kSolverKindCount = 14;
/// Capacity is 1 .. kSolverMaxCapacity.
inline constexpr int kSolverMaxCapacity = 4;

/// The same search, run a slice at a time: judging a position between frames without holding one up.
class BoardSearch {
public:
    BoardSearch();
    ~BoardSearch();
    BoardSearch(const BoardSearch&) = delete;
    BoardSearch& operator=(const BoardSearch&) = delete;

    /// Starts over on a board; an invalid one (logged) or a trivial one is finished at once.
    void Start(const Board& board, SolverLimits limits = {});
    /// Searches up to `states` more states; true once the result is final.
    bool Run(std::size_t states);
    bool finished() const;
    const SolverResult& result() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

/// Exact depth-first search. `solved` and `exhausted` both false means the board cannot be solved.
/// Reuses per-thread buffers, so it allocates almost nothing after the first call on a thread.
SolverResult SolveBoard(const Board& board, SolverLimits limits = {});

/// True when SolveBoard finds a solution; false when it cannot be solved, the limit stopped it, or the board
/// is invalid.
bool IsSolvable(const Board& board, SolverLimits limits = {});

} // namespace vx::puzzle
