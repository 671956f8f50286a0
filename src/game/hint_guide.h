#pragma once
// The hint booster's part on the board: the solver's next move on the way to a win, shown as a light behind
// the rocket to take a planet from and an arrow bending from it to the rocket to put it on, until the player
// moves or five seconds pass. The move is the dead-end watch's (game/dead_end_watch.h): the search that
// judges every position also finds a way through it.

#include <optional>

#include "engine/sprite_renderer.h"
#include "puzzle/board.h"

namespace vx {

class HintGuide : public ComponentOf<HintGuide> {
public:
    Ref<SpriteRenderer> arrow; // HintArrow: from the source's mouth to the target's
    Ref<SpriteRenderer> glow;  // HintGlow: behind the source

    static constexpr float kShowSeconds = 5;

    // Whether a hint is worth its price now: a level in play that can be won, and no hint of this very
    // position showing (that one shows five seconds more instead). A dead end shows its notice.
    bool CanGive();
    // Shows the next move of a win from the board as it stands (a planet lifted from elsewhere goes back).
    void Give();
    // The move on show, or none.
    const std::optional<puzzle::Move>& shown() const { return _move; }

    void LateUpdate() override;

private:
    void Hide();
    bool Place(); // false when a rocket of the move is gone

    std::optional<puzzle::Move> _move;
    uint64_t _revision = 0; // the board's, when it was given
    float _age = 0;
};

} // namespace vx
