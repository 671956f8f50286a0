#pragma once
// The deal of the day around its board: the first screen's DailyButton with the streak it shows, the start
// of the day's deal, and the panel of a won one, which pays gold on the first win of a day only
// (context/daily_record.h). Which day it is comes from the device's calendar: it needs no network.

#include <cstdint>

#include "engine/ui.h"

namespace vx {

class DailyController : public ComponentOf<DailyController> {
public:
    // Set with the scene.
    Ref<Text> dateText;        // on the button: today's day of the month
    Ref<Text> streakText;      // on the button: the days won in a row
    Ref<GameObject> streakFlame; // around it, shown while there is a streak
    Ref<GameObject> todayDone; // on the button: today's deal is won
    Ref<GameObject> wonPanel;
    Ref<Text> wonGoldText;     // the gold paid, or that today's was paid before
    Ref<GameObject> wonGold;   // the coin and the gold, shown when it paid
    Ref<Text> wonStreakText;

    // Takes the run's slot for the deal of the day, if no other has it.
    void Awake() override;
    void OnEnable() override { Refresh(); }
    void Update() override;

    // The DailyButton: today's deal, dealt for the player's band of levels.
    void Play();
    // The level controller's win, once its panel may show: the gold it paid (0: today's was paid before).
    void ShowWon(int32_t gold);
    // The won panel's way out: the first screen.
    void CloseWon();
    // The button's streak and mark for today.
    void Refresh();
    int64_t Today() const;

private:
    float _sinceRefresh = 0;
};

} // namespace vx
