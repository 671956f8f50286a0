#pragma once
// The board of a level and its one rule: where a planet may go, what a move does, and how it is taken back.
// Everything that moves planets or reasons about moves asks this type: a press on a rocket, undo, the
// solver, the dead-end watch, the bot and the monkey.
//
// A board is a row of rockets, each holding up to `capacity` planets from the bottom up; a planet is its
// kind (0 to 13). A planet moves from the top of one rocket onto another that is empty, or not full and
// topped by a planet of its own kind. A rocket that then holds `capacity` planets of one kind is complete:
// it launches, leaves play, and takes no move again; the move that launched it cannot be taken back. A
// rocket that is complete from the start counts as launched.

#include <optional>
#include <vector>

namespace vx::puzzle {

// Planets a rocket holds.
inline constexpr int kRocketCapacity = 4;

// A planet from the top of rocket `from` to rocket `to` (their places on the board).
struct Move {
    int from = 0;
    int to = 0;
    bool operator==(const Move&) const = default;
};

// What Apply did.
struct MoveResult {
    bool landed = false;   // the planet moved
    bool launched = false; // and completed its rocket, which launched
};

// A move as it was played, for undo.
struct PlayedMove {
    Move move;
    bool launched = false;
};

class Board {
public:
    Board() = default;
    // Rockets of planets, bottom first. The contents are taken as they are: a rocket fuller than
    // `capacity` takes no planet, and the solver refuses such a board with a log line.
    explicit Board(std::vector<std::vector<int>> rockets, int capacity = kRocketCapacity);

    int rocketCount() const { return static_cast<int>(_rockets.size()); }
    int capacity() const { return _capacity; }
    // The planets of a rocket, bottom first; a launched rocket keeps its full set.
    const std::vector<int>& planets(int rocket) const { return _rockets[static_cast<std::size_t>(rocket)]; }
    const std::vector<std::vector<int>>& rockets() const { return _rockets; }
    bool launched(int rocket) const { return _launched[static_cast<std::size_t>(rocket)]; }
    int launchedCount() const;
    // Every planet is in a launched rocket.
    bool Solved() const;

    // The move follows the rule: both rockets on the board and in play, the source not empty, the target
    // another rocket with room and empty or topped by the same kind.
    bool CanMove(Move m) const;
    // The move is legal and completes its target.
    bool Launches(Move m) const;
    // Plays the move when it is legal (and records it); does nothing otherwise.
    MoveResult Apply(Move m);
    // Takes back the last move and returns it; nothing when there is none, or when the last move launched a
    // rocket (which cannot come back).
    std::optional<Move> Undo();
    // The moves played since the deal, oldest first.
    const std::vector<PlayedMove>& history() const { return _history; }

    // An empty rocket after the others; its place.
    int AddRocket();

private:
    bool Complete(int rocket) const;

    std::vector<std::vector<int>> _rockets;
    std::vector<bool> _launched;
    std::vector<PlayedMove> _history;
    int _capacity = kRocketCapacity;
};

} // namespace vx::puzzle
