/*
 * Fills a row of stones with consecutive level numbers around the level to play, and styles each
 * as won, current or ahead. Update compares that level with the one last drawn and calls Refresh
 * only when they differ, then pulses the current stone. Both find that stone through FirstShown,
 * so they agree on its index.
 */
#include "game/road_of_levels.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "context/game_context.h"
#include "game/game_controller.h"

namespace vx {
namespace {

constexpr Color kAmber = Color::Hex(0xf3c151);
constexpr Color kInk = Color::Hex(0x1a1440);
constexpr Color kDim = Color::Hex(0xaab1e0);

int32_t LevelToPlay(const Component& c) {
    const GameContext& context = ContextOf(c);
    const GameController* gc = context.level.get();
    // At least 1, so the initial _shown of 0 never matches and forces a refresh.
    return std::max(gc ? gc->LevelToPlay() : context.progress.level(), 1);
}

} // namespace

int32_t RoadOfLevels::FirstShown(int32_t level) {
    // The last stone's level stays within a 32-bit level.
    const int32_t top = std::numeric_limits<int32_t>::max() - (kStones - 1);
    // Level 10 gives 7, so the stones run 7 to 13 with the current one at index 3; level 2 gives
    // 1, with it at index 1.
    return std::clamp(level - kWonShown, 1, top);
}

void RoadOfLevels::Update() {
    _time += scene().clock().deltaTime;
    if (LevelToPlay(*this) != _shown) Refresh();
    // The stone to play breathes, unless the player asked for calm motion.
    const int current = std::clamp(_shown - FirstShown(_shown), 0, kStones - 1);
    if (Image* face = stones[static_cast<std::size_t>(current)].face.get()) {
        const bool calm = ContextOf(*this).switches.reducedMotion;
        // Calm still writes 1, which ends a pulse caught midway.
        const float k = calm ? 1.0f : 1.0f + 0.05f * std::sin(_time * 3.0f);
        face->transform().SetLocalScale({k, k, 1});
    }
}

void RoadOfLevels::Refresh() {
    _shown = LevelToPlay(*this);
    const int32_t first = FirstShown(_shown);
    for (int i = 0; i < kStones; ++i) {
        const int32_t level = first + i;
        const Stone& s = stones[static_cast<std::size_t>(i)];
        const bool won = level < _shown, current = level == _shown;
        if (Image* face = s.face.get()) {
            face->sprite.key = won ? "road/won" : current ? "road/current" : "road/ahead";
            // A stone that was current may have stopped mid-pulse, and Update scales only the new
            // one.
            face->transform().SetLocalScale({1, 1, 1});
            if (RectTransform* r = face->gameObject()->rect())
                r->sizeDelta = current ? Vec2{140, 140} : Vec2{96, 96};
        }
        if (Text* t = s.number.get()) {
            t->text = std::to_string(level);
            t->color = won || current ? kInk : kDim;
            t->shadow = !(won || current);
            t->fontSize = current ? 56 : 40;
        }
        if (i == kStones - 1) continue;
        // With level 10 to play, the dots after 7, 8 and 9 are amber, reaching the current stone.
        if (Image* d = dots[static_cast<std::size_t>(i)].get())
            d->color = level < _shown ? kAmber : Color::Hex(0xaab1e0, 0.55f);
    }
}

} // namespace vx
