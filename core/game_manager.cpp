#include "core/game_manager.h"

namespace vx {

Ref<GameManager> GameManager::_instance;

void GameManager::Awake() {
    FrameClock& clock = scene().clock();
    clock.targetFrameRate = clock.displayRefreshRate;
    if (!_instance) _instance = this;
}

} // namespace vx
