#include "game/dead_end_watch.h"

#include <algorithm>

#include "engine/camera.h"
#include "engine/physics.h"
#include "game/game_controller.h"
#include "registry/game_manager.h"

namespace vx {
namespace {

void Show(const Ref<GameObject>& o, bool visible) {
    GameObject* g = o.get();
    if (g && g->activeSelf() != visible) g->SetActive(visible);
}

} // namespace

void DeadEndWatch::LateUpdate() {
    GameController* gc = GameManager::Controller();
    if (!gc || !gc->LevelInPlay()) {
        // Won, lost or no board: nothing to judge, and the next board starts afresh.
        Show(false);
        _searching = false;
        _verdicts.clear();
        _judgedRevision = ~uint64_t{0};
        return;
    }
    const RocketBoard& rockets = *gc->board;
    if (rockets.revision() != _judgedRevision) {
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
    if (!_searching || !_search.Run(kStatesPerFrame)) return;
    _searching = false;
    const puzzle::SolverResult& r = _search.result();
    // Proven unsolvable only: a search cut short or a board the solver refuses raises no alarm.
    const bool dead = !r.solved && !r.exhausted && !r.invalid;
    _verdicts[_judgedMoves] = dead ? Verdict::Dead : Verdict::Winnable;
    Show(dead);
}

// The notice goes where it hides no rocket: in the widest gap between two rows, or under a lone row. It is
// anchored at the middle of a parent that covers the screen.
void DeadEndWatch::PlaceNotice() {
    GameObject* n = notice.get();
    GameController* gc = GameManager::Controller();
    Camera* camera = scene().mainCamera();
    Canvas* canvas = scene().canvas();
    RectTransform* rect = n ? n->rect() : nullptr;
    if (!rect || !gc || !gc->board || !camera || !canvas || canvas->scale() <= 0) return;
    struct Row {
        float top, bottom; // screen pixels, y down
    };
    std::vector<Row> rows;
    for (const auto& t : gc->board->inPlay()) {
        TubeScript* tube = t.get();
        auto* collider = tube ? tube->gameObject()->GetComponent<BoxCollider2D>() : nullptr;
        if (!collider) continue;
        const Rect b = collider->WorldBounds();
        const float top = camera->WorldToScreen({b.x, b.y + b.h}).y,
                    bottom = camera->WorldToScreen({b.x, b.y}).y;
        auto row = std::find_if(rows.begin(), rows.end(),
                                [&](const Row& r) { return top < r.bottom && bottom > r.top; });
        if (row == rows.end())
            rows.push_back({top, bottom});
        else
            *row = {std::min(row->top, top), std::max(row->bottom, bottom)};
    }
    if (rows.empty()) return;
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.top < b.top; });
    const float height = rect->sizeDelta.y * canvas->scale();
    float centre = rows.front().bottom + height * 0.6f, widest = -1;
    for (std::size_t i = 1; i < rows.size(); ++i)
        if (const float gap = rows[i].top - rows[i - 1].bottom; gap > widest) {
            widest = gap;
            centre = (rows[i].top + rows[i - 1].bottom) / 2;
        }
    const float screenHeight = static_cast<float>(scene().screen().height);
    rect->SetAnchoredPosition({0, (screenHeight / 2 - centre) / canvas->scale()});
}

void DeadEndWatch::Show(bool deadEnd) {
    if (deadEnd && !_deadEnd) PlaceNotice();
    if (deadEnd && !_deadEnd) ++_shown;
    _deadEnd = deadEnd;
    vx::Show(notice, deadEnd);
    vx::Show(undoGlow, deadEnd);
    GameController* gc = GameManager::Controller();
    Button* extra = gc ? gc->BoosterControl(BoosterId::ExtraRocket) : nullptr;
    vx::Show(tubeGlow, deadEnd && extra && extra->enabled());
}

void DeadEndWatch::Rewind() {
    GameController* gc = GameManager::Controller();
    if (!gc || !gc->board || !_deadEnd) return;
    const std::vector<puzzle::PlayedMove>& moves = gc->board->board().history();
    // A launched tube cannot come back: the rewind stops after the last move that launched one.
    std::size_t floor = 0;
    for (std::size_t i = 0; i < moves.size(); ++i)
        if (moves[i].launched) floor = i + 1;
    std::size_t target = floor;
    for (std::size_t k = std::min(moves.size(), _verdicts.size()); k-- > floor;)
        if (k < moves.size() && _verdicts[k] != Verdict::Dead) {
            target = k;
            break;
        }
    while (moves.size() > target) {
        const std::size_t before = moves.size();
        gc->GetLastMove();
        if (moves.size() == before) break;
    }
}

} // namespace vx
