/*
 * Registers the first instance to wake and lets static callers reach its scene's platform
 * services, with a fallback when no instance or no services exist.
 */
#include "registry/game_manager.h"

namespace vx {

Ref<GameManager> GameManager::_instance;

void GameManager::Awake() {
    FrameClock& clock = scene().clock();
    clock.targetFrameRate = clock.displayRefreshRate;
    // An instance that wakes later does not replace the registered one.
    if (!_instance) _instance = this;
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
