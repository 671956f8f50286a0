#pragma once
// The registry through which every part of the game reaches the level controller and the screens controller.

#include "engine/scene.h"
#include "platform/services.h"

namespace vx {

class GameController;
class UIManager;

class GameManager : public ComponentOf<GameManager> {
public:
    Ref<GameController> gameController;
    Ref<UIManager> uiManager;

    static GameManager* GetInstance() { return _instance.get(); }
    // The registered instance's level controller and screens controller; none before the scene has them.
    static GameController* Controller();
    static UIManager* Screens();
    // The platform services of the registered instance's scene, for the game's class-level operations (which
    // have no scene of their own); an empty set (no service) before there is one.
    static const platform::Services& Platform();
    // Their store; one that keeps nothing where there is none.
    static platform::KeyValueStore& Store();

    void Awake() override;

private:
    static Ref<GameManager> _instance;
};

} // namespace vx
