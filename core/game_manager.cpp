#include "core/game_manager.h"

#include "core/game_controller.h"
#include "progress/ui_manager.h"

namespace vx {

Ref<GameManager> GameManager::_instance;

void GameManager::Awake() {
    FrameClock& clock = scene().clock();
    clock.targetFrameRate = clock.displayRefreshRate;
    if (!_instance) _instance = this;
}

GameController* GameManager::Controller() {
    GameManager* gm = GetInstance();
    return gm ? gm->gameController.get() : nullptr;
}

UIManager* GameManager::Screens() {
    GameManager* gm = GetInstance();
    return gm ? gm->uiManager.get() : nullptr;
}

} // namespace vx
