#pragma once
// Decides whether a board of tubes can be sorted and finds one way to do it. The generator uses it to refuse
// deals that cannot be won and the bot to play. It knows no engine or game type: plain vectors in, plain
// moves out.
//
// A board is a list of tubes, each a list of ball kinds from the bottom up. A move takes the top ball of a
// tube and drops it on another tube that is empty, or not full and topped by the same kind. A tube that holds
// `capacity` balls of one kind is complete and launches at once: it leaves play and never receives a ball
// again. A tube that is already complete in the input counts as launched. The board is solved when every ball
// is in a launched tube.

#include <cstddef>
#include <memory>
#include <vector>

namespace vx::puzzle {

/// One ball from the top of tube `from` to tube `to`; indices into the board passed to the solver.
struct SolverMove {
    int from = 0;
    int to = 0;
};

struct SolverLimits {
    /// The search stops, with `exhausted` set, once it has seen this many distinct states.
    std::size_t maxStates = 200000;
};

struct SolverResult {
    bool solved = false;
    bool exhausted = false;        ///< the state limit stopped the search; solvability is unknown
    bool invalid = false;          ///< the board was rejected with a log line and not searched
    std::vector<SolverMove> moves; ///< when solved: replays from the input, launching tubes as they complete
    std::size_t statesVisited = 0;
};

/// Largest board the solver takes: the biggest level plus its extra tube fits with room to spare.
inline constexpr int kSolverMaxTubes = 16;
/// Ball kinds are 0 .. kSolverKindCount - 1.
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
    void Start(const std::vector<std::vector<int>>& tubes, int capacity = 4, SolverLimits limits = {});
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
SolverResult SolveBoard(const std::vector<std::vector<int>>& tubes, int capacity = 4,
                        SolverLimits limits = {});

/// True when SolveBoard finds a solution; false when it cannot be solved, the limit stopped it, or the board
/// is invalid.
bool IsSolvable(const std::vector<std::vector<int>>& tubes, int capacity = 4, SolverLimits limits = {});

/// Applies `m` when it is legal and returns whether it was. A tube that the move completes stays in place,
/// full: launching it (and refusing later moves that touch it) is the caller's business.
bool ApplyMove(std::vector<std::vector<int>>& tubes, SolverMove m, int capacity = 4);

} // namespace vx::puzzle
