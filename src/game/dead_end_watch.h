#pragma once
// Watches the board of a level in play: after every move it asks the solver whether the board can still be
// won with the rockets on it. When it cannot, a notice says so, the undo and extra-rocket buttons pulse, and
// the notice's rewind takes back the moves since the last position that could still be won.

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/ui.h"
#include "puzzle/board_solver.h"

namespace vx {

class DeadEndWatch : public ComponentOf<DeadEndWatch> {
public:
    Ref<GameObject> notice;     // shown while the board is a dead end; holds the rewind button
    Ref<GameObject> undoGlow;   // pulses the undo button while the notice is up
    Ref<GameObject> rocketGlow; // pulses the extra-rocket button, while it can still be used

    // A search gets this many states a frame (about half a microsecond each at 13 rockets): nearly every
    // position is judged within the frame of its move, and a hard one takes a few frames without holding any
    // of them up by more than about a millisecond.
    static constexpr std::size_t kStatesPerFrame = 2000;
    // A position the search cannot settle within this many states counts as winnable: no false alarm.
    static constexpr std::size_t kMaxStates = 2000000;

    void LateUpdate() override;
    // The board as it stands, judged at once if the search had not finished (a press cannot wait for the
    // frame's slice): winnable, a dead end (its notice then shows), or unknown (no level in play, or a search
    // cut short).
    enum class Outlook : std::uint8_t { Winnable, DeadEnd, Unknown };
    Outlook JudgeNow();
    // The first move of the win the last search found, when the board as it stands was judged winnable.
    std::optional<puzzle::Move> WinningMove() const;
    // Takes back the moves since the last position that could still be won, as repeated undo does; never a
    // launching move.
    void Rewind();
    // Dead ends shown since the scene began (the bot's report).
    int deadEndsShown() const { return _shown; }

private:
    enum class Verdict : std::uint8_t { Unknown, Winnable, Dead };
    void Show(bool deadEnd);
    // Starts a search when the board changed since the last; false when there is no level in play.
    bool Follow();
    // Searches up to that many states more; records and shows the verdict once it is in.
    void SearchFor(std::size_t states);
    bool Current() const; // the last verdict is of the board as it stands

    // A copy of the component (a template's clone) starts a search of its own.
    struct Search : puzzle::BoardSearch {
        Search() = default;
        Search(const Search&) : puzzle::BoardSearch() {}
        Search& operator=(const Search&) = delete;
    };
    Search _search;
    bool _searching = false;
    uint64_t _judgedRevision = ~uint64_t{0};
    uint64_t _board = 0; // which board the verdicts are of
    std::size_t _judgedMoves = 0;
    // The verdict on the position after n recorded moves of this board.
    std::vector<Verdict> _verdicts;
    bool _deadEnd = false;
    int _shown = 0;
};

} // namespace vx
