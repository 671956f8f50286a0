#pragma once
// The registry through which every part of the game reaches the level controller and the screens controller.

#include "engine/scene.h"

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
    static void ResetStatics() { _instance = nullptr; }

    void Awake() override;

private:
    static Ref<GameManager> _instance;
};

} // namespace vx
