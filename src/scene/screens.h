#pragma once
// The builders of each part of the scene, sharing one context of the controllers they wire buttons to.

#include "context/game_context.h"
#include "engine/sprite_renderer.h"
#include "game/animation_controller.h"
#include "game/board_camera.h"
#include "game/game_controller.h"
#include "game/ui_manager.h"
#include "scene/ui_kit.h"
#include "settings/settings_controller.h"

namespace vx::scene {

struct SceneContext {
    Scene* scene = nullptr;
    Transform* canvas = nullptr;
    Transform* templates = nullptr; // hidden root of every template
    GameController* game = nullptr;
    RocketBoard* board = nullptr;
    UIManager* ui = nullptr;
    AnimationController* animations = nullptr;
    SettingsController* settings = nullptr;
    SpriteRenderer* background = nullptr; // the picture behind the board
    BoardCamera* boardCamera = nullptr;   // frames the board between the game screen's bars
};

void BuildTemplates(SceneContext& ctx);
// The glow under a lifted planet's rocket, the launch smoke and sparks, the confetti.
void BuildBoardEffects(SceneContext& ctx);
void BuildGameScreen(SceneContext& ctx);
void BuildFirstScreen(SceneContext& ctx);
void BuildPauseMenu(SceneContext& ctx);
void BuildSettingsPage(SceneContext& ctx, Transform* page);
void BuildLostPanel(SceneContext& ctx);
void BuildStageCompletedPanel(SceneContext& ctx);
void BuildShopPanel(SceneContext& ctx);
// The keyboard's and the game pad's way through the screens, and its focus ring over everything; built last.
void BuildKeyboard(SceneContext& ctx);

} // namespace vx::scene
