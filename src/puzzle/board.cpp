/*
 * Plays planets between rockets and keeps three records in step: the stacks, a launched flag for
 * each rocket, and the history. Apply changes a stack only after CanMove agrees, and Undo relies
 * on the history's last entry being the latest change to the stacks.
 */
#include "puzzle/board.h"

#include <algorithm>

namespace vx::puzzle {

// The flags are sized from the member, not the parameter, which has been moved from by then; this
// needs _rockets declared before _launched.
Board::Board(std::vector<std::vector<int>> rockets, int capacity)
    : _rockets(std::move(rockets)), _launched(_rockets.size()), _capacity(capacity) {
    for (int r = 0; r < rocketCount(); ++r)
        _launched[static_cast<std::size_t>(r)] = Complete(r);
}

bool Board::Complete(int rocket) const {
    const std::vector<int>& p = planets(rocket);
    // Without the capacity test, an empty rocket would count as complete at capacity 0.
    return _capacity > 0 && static_cast<int>(p.size()) == _capacity &&
           std::all_of(p.begin(), p.end(), [&](int kind) { return kind == p.front(); });
}

int Board::launchedCount() const {
    return static_cast<int>(std::count(_launched.begin(), _launched.end(), true));
}

bool Board::Solved() const {
    for (int r = 0; r < rocketCount(); ++r)
        if (!launched(r) && !planets(r).empty()) return false;
    return true;
}

bool Board::CanMove(Move m) const {
    const int n = rocketCount();
    // Comes first because launched() and planets() index without a bounds check.
    if (m.from < 0 || m.from >= n || m.to < 0 || m.to >= n || m.from == m.to) return false;
    if (launched(m.from) || launched(m.to)) return false;
    const std::vector<int>& source = planets(m.from);
    const std::vector<int>& target = planets(m.to);
    if (source.empty() || static_cast<int>(target.size()) >= _capacity) return false;
    return target.empty() || target.back() == source.back();
}

bool Board::Launches(Move m) const {
    if (!CanMove(m)) return false;
    const std::vector<int>& target = planets(m.to);
    const int kind = planets(m.from).back();
    // With capacity 4, a 2 onto {2, 2, 2} launches; onto {5, 2, 2} it is legal but does not.
    return static_cast<int>(target.size()) + 1 == _capacity &&
           std::all_of(target.begin(), target.end(), [&](int k) { return k == kind; });
}

MoveResult Board::Apply(Move m) {
    if (!CanMove(m)) return {};
    std::vector<int>& source = _rockets[static_cast<std::size_t>(m.from)];
    _rockets[static_cast<std::size_t>(m.to)].push_back(source.back());
    source.pop_back();
    const bool launches = Complete(m.to);
    _launched[static_cast<std::size_t>(m.to)] = launches;
    _history.push_back({m, launches});
    return {true, launches};
}

std::optional<Move> Board::Undo() {
    // A launching move stays in the history, so it also bars undoing the moves before it.
    if (_history.empty() || _history.back().launched) return std::nullopt;
    const Move m = _history.back().move;
    _history.pop_back();
    std::vector<int>& target = _rockets[static_cast<std::size_t>(m.to)];
    _rockets[static_cast<std::size_t>(m.from)].push_back(target.back());
    target.pop_back();
    return m;
}

int Board::AddRocket() {
    // Added at the end, so the places stored in the history stay valid.
    _rockets.emplace_back();
    _launched.push_back(false);
    return rocketCount() - 1;
}

} // namespace vx::puzzle
