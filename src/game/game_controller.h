#pragma once
// The level controller: one level at a time, dealt on its board (game/rocket_board.h), the clock, gold and
// boosters.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/listeners.h"
#include "engine/ui.h"
#include "game/boosters.h"
#include "game/rocket_board.h"
#include "puzzle/daily_deal.h"

namespace vx {

class AnimationController;

class GameController : public ComponentOf<GameController> {
public:
    // The board the levels are dealt on.
    Ref<RocketBoard> board;
    int32_t rocketsDealt = 3;
    int32_t emptyRockets = 1;
    // The game screen's labels: the level, the clock, the gold.
    Ref<Text> levelLabel;
    Ref<Text> timeText;
    Ref<Text> goldText;
    Ref<GameObject> clockFace; // the clock on the game screen, hidden on a relaxed level
    Ref<Text> praiseText;
    Ref<GameObject> praiseImage;
    // The buttons of the boosters, by id (game/boosters.h); set with the scene.
    std::array<Ref<Button>, kBoosterCount> boosterControls;
    int32_t currentLevel = 1;
    int32_t rocketsLaunched = 0; // on this board; all the filled ones launched wins it
    // The clock: what is left, what the level gave, the part of a second run since the last tick, whether it
    // runs, and how long until the extra rocket's button is pointed out.
    int32_t secondsLeft = 0;
    int32_t levelSeconds = 60;
    float secondFraction = 0;
    int32_t secondsToRocketHint = 30;
    bool clockRunning = false;
    int32_t shownGold = 0; // the gold the label was last given
    // Level bonuses kept for the next level: its extra rockets and seconds.
    int32_t extraRocketsNext = 0;
    int32_t extraTimeNext = 0;

    // The deal of the day in play instead of the level's board (its button on the first screen starts it),
    // from its start until a level starts.
    struct DailyBoard {
        int64_t day = 0;
        puzzle::DailyShape shape;
    };
    std::optional<DailyBoard> daily;

    // Level controller. It takes the run's slot for the level in play, if no other has it.
    void Awake() override;
    void Start() override;
    void Update() override;
    int32_t GetLevel() const { return currentLevel; }
    // The level the next GameStart plays: the stored one until this controller has started and read it.
    int32_t LevelToPlay() const;
    // The run's progress read again (the level PLAY starts, the gold shown), as at the start: after progress
    // came from another device.
    void ReadProgress();
    void GameStart();
    // GameStart's steps for the deal of that day, dealt for the level's band.
    void DailyStart(int64_t day);
    bool PlayingDaily() const { return daily.has_value(); }
    // A replay after a time-out: the level again, or the day's deal.
    void Replay();
    void Restart();
    void BlockRockets();
    void UnblockRockets();
    void ChangeLevelLanguage();
    void TickClock();
    // Relaxed: no clock on the level (the player's switch); everything else as on a timed level.
    bool Relaxed() const;

    // Board generation: the level's row of the level table, then the deal.
    void DealLevel();
    void ReadLevelRow();

    // Moves and undo.
    void Undo();

    // Completion, and what the boosters grant on the level (game/boosters.h).
    void RocketLaunched();
    void AddTime();
    Routine Praise();
    Routine WonPanelAfter(float delay);
    void WinAtOnce();
    void AddExtraRocket();
    void AddMinute();
    void Revive();
    // A booster's button, or none.
    Button* BoosterControl(BoosterId id) const { return boosterControls[static_cast<std::size_t>(id)].get(); }
    // A booster used up on this board greys its button; a new board makes it usable again.
    void SetBoosterUsable(BoosterId id, bool usable);

    // A level is in play from its start until its last rocket launches (won) or its clock runs out (lost); a
    // revive puts a lost level back in play. Only a level in play may run its clock.
    bool LevelInPlay() const;
    bool LevelWon() const;
    // The screens' "timer running": the clock resumes only on a level in play.
    void ResumeClock() { clockRunning = LevelInPlay(); }

    // The game screen's gold label shows the stored balance (after a reward, a bonus or a purchase).
    void ShowGold();
    // The clock's label shows that many seconds.
    void ShowTime(int seconds);

    // What the level tells the panels around it (screens/), which listen.
    Listeners<> starting;            // a level starts: the first screen goes
    Listeners<> timeRanOut;          // the clock reached 0: the lost panel
    Listeners<> revived;             // a revive put the lost level back in play
    Listeners<> wonPanelDue;         // a won level's panel may show now (nothing covers the level)
    Listeners<int> rewardShown;      // gold earned, as the stage-completed panel shows it
    Listeners<BoosterId> bonusTaken; // a level bonus was granted
    Listeners<int> dailyWonDue;      // a won deal of the day's panel may show now, with the gold it paid

private:
    bool _timedOut = false;      // the clock of this board reached 0 and no revive came
    bool _progressRead = false;  // Start has read the stored level
    RoutineHandle _panelRoutine; // the stage-completed panel waiting to show

    void WriteLevelLabel();
    void StartBoard();
    // The extra rocket joins the board, its picture rising from `from` (a screen point) if there is one.
    void JoinExtraRocket(std::optional<Vec2> from);
    void Win(float delay);
    void WinDaily(float delay);
    Routine DailyWonPanelAfter(float delay, int32_t gold);
    void TimeTaken(AnimationController* anim);
    void ShowRelaxed();
    bool _relaxedLevel = false; // the level in play was relaxed for some of it
    bool _relaxedShown = false;
};

} // namespace vx
