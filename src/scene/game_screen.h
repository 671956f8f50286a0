#pragma once
// The builders of the scene's parts that are no panel: the templates of rockets and planets, the board's
// effects, the game screen (the top bar, the boosters' bar, the praise word, the dead-end notice) and the
// keys' focus ring. They share one context of what they wire buttons to.

#include "context/game_context.h"
#include "engine/sprite_renderer.h"
#include "game/animation_controller.h"
#include "game/board_camera.h"
#include "game/game_controller.h"

namespace vx::scene {

struct SceneContext {
    Scene* scene = nullptr;
    Transform* canvas = nullptr;
    Transform* templates = nullptr; // hidden root of every template
    GameController* game = nullptr;
    RocketBoard* board = nullptr;
    AnimationController* animations = nullptr;
    SpriteRenderer* background = nullptr; // the picture behind the board
    BoardCamera* boardCamera = nullptr;   // frames the board between the game screen's bars
    BoardEffects* effects = nullptr;      // what the board shows beyond its rules
};

void BuildTemplates(SceneContext& ctx);
// The glow under a lifted planet's rocket, the launch smoke and sparks, a landing's puff.
void BuildBoardEffects(SceneContext& ctx);
// The win's confetti, over the board and the stage-completed panel: made right after that panel.
void BuildWinConfetti(SceneContext& ctx);
void BuildGameScreen(SceneContext& ctx);
// The keyboard's and the game pad's way through the screens, and its focus ring over everything; built last.
void BuildKeyboard(SceneContext& ctx);

} // namespace vx::scene
