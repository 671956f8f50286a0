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

const platform::Services& GameManager::Platform() {
    GameManager* gm = GetInstance();
    if (gm && gm->scene().services()) return *gm->scene().services();
    static platform::Services none; // stays empty: nobody is handed it to fill
    return none;
}

platform::KeyValueStore& GameManager::Store() {
    GameManager* gm = GetInstance();
    return platform::StoreOf(gm ? gm->scene().services() : nullptr);
}

} // namespace vx
