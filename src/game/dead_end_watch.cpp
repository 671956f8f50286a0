/*
 * Keeps one solver search in step with the board and turns its result into the notice and the two
 * button glows. Each late update, Follow starts a search if the board's revision has changed, and
 * SearchFor gives it a slice of states until a verdict is in. Verdicts are stored by the number of
 * moves played, which lets Rewind find how far back to go. JudgeNow takes the same two steps with
 * the full budget.
 */
#include "game/dead_end_watch.h"

#include "context/game_context.h"
#include "game/game_controller.h"

namespace vx {
namespace {

void Show(const Ref<GameObject>& o, bool visible) {
    GameObject* g = o.get();
    if (g && g->activeSelf() != visible) g->SetActive(visible);
}

} // namespace

bool DeadEndWatch::Follow() {
    GameController* gc = ContextOf(*this).level.get();
    if (!gc || !gc->LevelInPlay()) {
        // Won, lost or no board: nothing to judge, and the next board starts afresh.
        Show(false);
        _searching = false;
        _verdicts.clear();
        _judgedRevision = ~uint64_t{0};
        return false;
    }
    const RocketBoard& rockets = *gc->board;
    if (rockets.revision() != _judgedRevision) {
        // Verdicts are indexed by move count alone, so those of an earlier deal would pass for
        // this one's.
        if (rockets.dealsMade() != _board) _verdicts.clear();
        _board = rockets.dealsMade();
        _judgedRevision = rockets.revision();
        _judgedMoves = rockets.board().history().size();
        // An undo shortens the history: the verdicts of the positions after it go with it.
        _verdicts.resize(_judgedMoves + 1, Verdict::Unknown);
        _verdicts[_judgedMoves] = Verdict::Unknown;
        _search.Start(rockets.board(), {kMaxStates});
        _searching = true;
    }
    return true;
}

void DeadEndWatch::SearchFor(std::size_t states) {
    if (!_searching || !_search.Run(states)) return;
    _searching = false;
    const puzzle::SolverResult& r = _search.result();
    // Proven unsolvable only: a search cut short or a board the solver refuses raises no alarm.
    const bool dead = !r.solved && !r.exhausted && !r.invalid;
    // Winnable here also covers a search that settled nothing; JudgeNow tells the two apart by the
    // result's solved flag.
    _verdicts[_judgedMoves] = dead ? Verdict::Dead : Verdict::Winnable;
    Show(dead);
}

void DeadEndWatch::LateUpdate() {
    if (Follow()) SearchFor(kStatesPerFrame);
}

bool DeadEndWatch::Current() const {
    const GameController* gc = ContextOf(*this).level.get();
    return gc && gc->board && !_searching && _judgedRevision == gc->board->revision() &&
           _judgedMoves < _verdicts.size();
}

DeadEndWatch::Outlook DeadEndWatch::JudgeNow() {
    if (!Follow()) return Outlook::Unknown;
    SearchFor(kMaxStates);
    if (!Current()) return Outlook::Unknown;
    if (_verdicts[_judgedMoves] == Verdict::Dead) return Outlook::DeadEnd;
    return _search.result().solved ? Outlook::Winnable : Outlook::Unknown;
}

std::optional<puzzle::Move> DeadEndWatch::WinningMove() const {
    if (!Current() || !_search.result().solved || _search.result().moves.empty()) return std::nullopt;
    return _search.result().moves.front();
}

void DeadEndWatch::Show(bool deadEnd) {
    if (deadEnd && !_deadEnd) ++_shown;
    _deadEnd = deadEnd;
    vx::Show(notice, deadEnd);
    vx::Show(undoGlow, deadEnd);
    GameController* gc = ContextOf(*this).level.get();
    Button* extra = gc ? gc->BoosterControl(BoosterId::ExtraRocket) : nullptr;
    vx::Show(rocketGlow, deadEnd && extra && extra->enabled());
}

void DeadEndWatch::Rewind() {
    GameController* gc = ContextOf(*this).level.get();
    if (!gc || !gc->board || !_deadEnd) return;
    const std::vector<puzzle::PlayedMove>& moves = gc->board->board().history();
    // A launched rocket cannot come back: the rewind stops after the last move that launched one.
    std::size_t floor = 0;
    for (std::size_t i = 0; i < moves.size(); ++i)
        if (moves[i].launched) floor = i + 1;
    std::size_t target = floor;
    // Looks at the positions before the present one, latest first, and Unknown is good enough to
    // stop at. With 6 moves and a launch as the third, floor is 3 and k runs 5, 4, 3: if 5 is dead
    // and 4 is not, two moves are undone; if all three are dead, three are.
    for (std::size_t k = std::min(moves.size(), _verdicts.size()); k-- > floor;)
        if (k < moves.size() && _verdicts[k] != Verdict::Dead) {
            target = k;
            break;
        }
    // Ends as well when an undo takes nothing back, or the loop would never finish.
    while (moves.size() > target) {
        const std::size_t before = moves.size();
        gc->Undo();
        if (moves.size() == before) break;
    }
}

} // namespace vx
