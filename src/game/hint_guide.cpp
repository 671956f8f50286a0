/*
 * Shows a winning move from the dead-end watch as a light behind the source rocket and an arrow to
 * the target. CanGive tells whether a hint may be given; Give stores the move with the board's
 * revision and places the pictures. LateUpdate places them again each frame and hides them once
 * the revision differs, the time is up or play stops. A stored move is what marks a hint as
 * showing.
 */
#include "game/hint_guide.h"

#include <cmath>

#include "art/svg/hint_arrow.h"
#include "engine/physics.h"
#include "game/dead_end_watch.h"
#include "game/game_controller.h"
#include "platform/log.h"
#include "context/game_context.h"

namespace vx {
namespace {

void Show(GameObject* o, bool visible) {
    if (o && o->activeSelf() != visible) o->SetActive(visible);
}

// The middle of a rocket's mouth: the top of its body.
std::optional<Vec2> MouthOf(const Rocket* rocket) {
    if (!rocket) return std::nullopt;
    const auto* body = rocket->gameObject()->GetComponent<BoxCollider2D>();
    if (!body) return std::nullopt;
    const Rect r = body->WorldBounds();
    return Vec2{r.x + r.w / 2, r.y + r.h};
}

} // namespace

bool HintGuide::CanGive() {
    GameController* gc = ContextOf(*this).level.get();
    DeadEndWatch* watch = gameObject()->GetComponent<DeadEndWatch>();
    if (!gc || !watch || !gc->LevelInPlay()) return false;
    // Asking has an effect here: with a hint of this position on show, the call itself restarts
    // that hint's time.
    if (_move && _revision == gc->board->revision()) {
        _age = 0;
        return false;
    }
    switch (watch->JudgeNow()) {
    case DeadEndWatch::Outlook::Winnable:
        return true;
    case DeadEndWatch::Outlook::DeadEnd:
        return false;
    case DeadEndWatch::Outlook::Unknown:
        Log::Info("hint: the solver could not settle this board in time; no hint asked for");
        return false;
    }
    return false;
}

void HintGuide::Give() {
    GameController* gc = ContextOf(*this).level.get();
    DeadEndWatch* watch = gameObject()->GetComponent<DeadEndWatch>();
    // Judged again, so Give does not depend on an earlier CanGive. Without a winnable position it
    // returns with any hint already on show left as it was.
    if (!gc || !watch || watch->JudgeNow() != DeadEndWatch::Outlook::Winnable) return;
    const std::optional<puzzle::Move> move = watch->WinningMove();
    if (!move) return;
    RocketBoard& board = *gc->board;
    if (Rocket* lifted = board.LiftedFrom(); lifted && lifted->place != move->from) board.PutBackLifted();
    _move = move;
    // Read after the lifted planet goes back, so that a revision changed by that step cannot make
    // LateUpdate drop the new hint at once.
    _revision = board.revision();
    _age = 0;
    if (!Place()) Hide();
}

bool HintGuide::Place() {
    GameController* gc = ContextOf(*this).level.get();
    if (!gc || !gc->board || !_move) return false;
    Rocket* from = gc->board->RocketAt(_move->from);
    Rocket* to = gc->board->RocketAt(_move->to);
    const std::optional<Vec2> a = MouthOf(from), b = MouthOf(to);
    if (!a || !b) return false;
    if (SpriteRenderer* g = glow.get()) {
        GameObject* o = g->gameObject();
        // A planet lifted from the source has the lift's own light there.
        Show(o, gc->board->LiftedFrom() != from);
        o->transform().SetPosition(from->transform().position());
        o->transform().SetLocalScale(from->transform().lossyScale());
    }
    if (SpriteRenderer* r = arrow.get()) {
        // It leaves a little above the source's mouth and points into the target's.
        const Vec2 start{a->x, a->y + 0.12f}, end{b->x, b->y + 0.1f};
        // Offsets are rounded to sixteenths of a unit: 1.5 units across gives 24. The box and the
        // key take the same pair, which keeps the size matched to the picture.
        const int dx = static_cast<int>(std::lround((end.x - start.x) * 16));
        const int dy = static_cast<int>(std::lround((end.y - start.y) * 16));
        const art::HintArrowBox box = art::HintArrowBoxFor(dx, dy);
        r->sprite.key = art::HintArrowKey(dx, dy);
        r->size = {box.width, box.height};
        r->gameObject()->transform().SetPosition(
            {start.x + box.left + box.width / 2, start.y + box.bottom + box.height / 2, 0});
        Show(r->gameObject(), true);
    }
    return true;
}

void HintGuide::Hide() {
    _move.reset();
    if (SpriteRenderer* r = arrow.get()) Show(r->gameObject(), false);
    if (SpriteRenderer* g = glow.get()) Show(g->gameObject(), false);
}

void HintGuide::LateUpdate() {
    if (!_move) return;
    GameController* gc = ContextOf(*this).level.get();
    // Place stands last in the test below because it both moves the pictures and reports whether
    // it could; it runs only if the hint may stay.
    _age += scene().clock().deltaTime;
    // A move, an undo, a new board or an added rocket changes the revision: the hint was of another board.
    if (!gc || !gc->board || !gc->LevelInPlay() || gc->board->revision() != _revision ||
        _age >= kShowSeconds || !Place())
        Hide();
}

} // namespace vx
