#pragma once
// The level controller: one level at a time, dealt on its board (game/rocket_board.h), the clock, gold and
// boosters.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/ui.h"
#include "game/boosters.h"
#include "game/rocket_board.h"

namespace vx {

class GameController : public ComponentOf<GameController> {
public:
    // The board the levels are dealt on.
    Ref<RocketBoard> board;
    int32_t createTubeCount = 3;
    int32_t emptyTubeCount = 1;
    Ref<Text> _levelText;
    Ref<Text> _feedbackText;
    Ref<GameObject> _feedbackImage;
    // The buttons of the boosters, by id (game/boosters.h); set with the scene.
    std::array<Ref<Button>, kBoosterCount> boosterControls;
    int32_t _currentLevel = 1;
    int32_t _stageWinCount = 0;
    int32_t _timeSecond = 0;
    int32_t _maxTime = 60;
    float _secondControl = 0;
    int32_t _timeSecondForTube = 30;
    bool _canTimerPlay = false;
    int32_t _currentGold = 0;
    int32_t extraTubeCount = 0;
    int32_t extraTimeCount = 0;

    // Level controller.
    void Start() override;
    void Update() override;
    int32_t GetLevel() const { return _currentLevel; }
    // The level the next GameStart plays: the stored one until this controller has started and read it.
    int32_t LevelToPlay() const;
    void GameStart();
    void Restart();
    void BlockTubesClick();
    void OpenBlockTubesClick();
    void ChangeLevelLanguage();
    void Timer();

    // Board generation: the level's row of the level table, then the deal.
    void CreateRandomTubesByLevel();
    void CreateTubeCountControl();

    // Moves and undo.
    void GetLastMove();

    // Completion, and what the boosters grant on the level (game/boosters.h).
    void IncreaseStageWinCount();
    void AddTime();
    Routine GetFeedBack();
    Routine ShowStageCompletedPanelRoutine(float delay);
    void NextGameForDebug();
    void AddExtraTube();
    void Add60Second();
    void Add60SecondSameGame();
    // A booster's button, or none.
    Button* BoosterControl(BoosterId id) const { return boosterControls[static_cast<std::size_t>(id)].get(); }
    // A booster used up on this board greys its button; a new board makes it usable again.
    void SetBoosterUsable(BoosterId id, bool usable);

    // A level is in play from its start until its last tube launches (won) or its clock runs out (lost); a
    // revive puts a lost level back in play. Only a level in play may run its clock.
    bool LevelInPlay() const;
    bool LevelWon() const;
    // The screens' "timer running": the clock resumes only on a level in play.
    void ResumeClock() { _canTimerPlay = LevelInPlay(); }

    // The game screen's gold label shows the stored balance (after a reward, a bonus or a purchase).
    void ShowGold();

private:
    bool _timedOut = false;      // the clock of this board reached 0 and no revive came
    bool _progressRead = false;  // Start has read the stored level
    RoutineHandle _panelRoutine; // the stage-completed panel waiting to show

    void WriteLevelLabel();
    void Win(float delay);
};

} // namespace vx
