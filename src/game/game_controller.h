#pragma once
// The level controller: one level at a time, its board of tubes and balls, the clock, gold, undo and
// boosters.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/ui.h"
#include "game/ball_script.h"
#include "game/ball_types.h"
#include "game/tube_script.h"
#include "puzzle/last_move.h"

namespace vx {

class GameController : public ComponentOf<GameController> {
public:
    // Scene data and board state, in declaration order.
    Ref<GameObject> _tubeTemplate;
    std::vector<Ref<BallScript>> _ballTemplates;
    std::vector<BallTypes> _ballTemplatesNew;
    std::vector<Ref<TubeScript>> _currentTubes;
    std::vector<Ref<BallScript>> _currentBalls;
    std::vector<LastMove> _lastMoves;
    int32_t createTubeCount = 3;
    int32_t emptyTubeCount = 1;
    Ref<Text> _levelText;
    Ref<Text> _feedbackText;
    Ref<GameObject> _feedbackImage;
    Ref<Button> _addExtraTubeButton;
    int32_t columnCount = 5;
    Ref<BallScript> _selectedBall;
    Ref<GameObject> _selectedBallParent;
    Ref<TubeScript> _selectedBallParentTube;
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

    // Board generation and layout.
    void CreateRandomTubesByLevel();
    void CreateTubeCountControl();
    static float GetPosX(int createdTubeCount);
    static float GetMaxWidth(int createdTubeCount);
    static float GetPosY(int createdTubeCount);
    void CreateRandomBallByLevel();
    void ChangeBallSprites(int selectedBallType);

    // Moves and undo.
    void GetLastMove();

    // Completion, boosters and rewards.
    void IncreaseStageWinCount();
    void AddTime();
    Routine GetFeedBack();
    Routine ShowStageCompletedPanelRoutine(float delay);
    void NextGameForDebug();
    void ShowRewardedAdForExtraTime();
    void ShowRewardedAdForExtraTimeSameGame();
    void ShowRewardedAdForExtraTube();
    void ShowRewardedAdForChest();
    void ShowRewardedAdForExtraGold();
    void ShowRewardedAdFor2x();
    void ShowRewardedAdForExtraTubeNextGame();
    void ShowRewardedAdForExtraTimeNextGame();
    void AddExtraTube();
    void Add60Second();
    void AddVideoGiftTime();
    void Add60SecondSameGame();
    void GetGiftExtraGold();
    void GetGift2x();
    void GetGiftChest();
    void GetGiftExtraTubeNextGame();
    void GetGiftExtraTimeNextGame();

    // A level is in play from its start until its last tube launches (won) or its clock runs out (lost); a
    // revive puts a lost level back in play. Only a level in play may run its clock.
    bool LevelInPlay() const;
    bool LevelWon() const;
    // The screens' "timer running": the clock resumes only on a level in play.
    void ResumeClock() { _canTimerPlay = LevelInPlay(); }

    // A ball landed from tube `from` in tube `where` (and launched it, for a won move): the undo record.
    void RecordMove(int32_t from, int32_t where, bool won);
    // Moves, undos, new boards and an added tube each change this: a watcher of the board compares it.
    uint64_t boardRevision() const { return _boardRevision; }
    // How many boards were dealt in this scene: a new one has a new number.
    uint64_t boardsBuilt() const { return _boardsBuilt; }

    // The tubes a press could reach now (tappable, on the screen, under no panel), in their order on the
    // screen: rows from the top, each row left to right.
    std::vector<TubeScript*> PressableTubes() const;
    // The screen point (pixels, top left origin) at a tube's centre.
    std::optional<Vec2> ScreenPointOf(const TubeScript& tube) const;

    // The game screen's gold label shows the stored balance (after a reward, a bonus or a purchase).
    void ShowGold();

    // The lifted ball, or none (a ball destroyed with its board counts as none).
    BallScript* SelectedBall() const { return _selectedBall.get(); }
    void ClearSelection();
    TubeScript* TubeByIndex(int32_t index) const;
    // Kinds of the dealt board, tube by tube, bottom first; used by the generator's solvability check and the
    // bot.
    std::vector<std::vector<int>> BoardKinds() const;

    // How many deals the generator made for the last board (1 when the first deal was solvable).
    int lastDealAttempts = 0;
    // Whether a dealt board (kinds tube by tube, bottom first) may be played: proven solvable unless a test
    // puts its own check here.
    std::function<bool(const std::vector<std::vector<int>>&)> dealAccepted;
    // How many times in a row the generator may deal again before it takes an unproven deal.
    static constexpr int kMaxDeals = 64;

private:
    bool _timedOut = false;     // the clock of this board reached 0 and no revive came
    bool _progressRead = false; // Start has read the stored level
    uint64_t _boardRevision = 0, _boardsBuilt = 0;
    RoutineHandle _panelRoutine; // the stage-completed panel waiting to show

    void WriteLevelLabel();
    void Win(float delay);
    void ResetExtraTubeButton(bool enabled);
    void LayOut(int tubeCount, float rowStep);
    std::vector<int> DealKinds(int k);
};

} // namespace vx
