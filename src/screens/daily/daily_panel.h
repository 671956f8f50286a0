#pragma once
// The deal of the day around its board: the first screen's DailyButton (a calendar with today's date, the
// streak's flame, a tick once today's deal is won), which starts the day's deal, and the panel of a won one:
// the gold it paid on the first win of the day, or that today's was paid before, and the streak
// (context/daily_record.h). Which day it is comes from the device's calendar: it needs no network. The
// panel leaves the won board in view; the back key, like its button, goes to the first screen.

#include "context/panels.h"
#include "engine/ui.h"

namespace vx {

class GameController;

// Today by the run's calendar.
int64_t TodayOf(const Component& component);

// The button's face: it follows the day and the record.
class DailyButton : public ComponentOf<DailyButton> {
public:
    Ref<Text> date;   // today's day of the month
    Ref<Text> streak; // days won in a row, on its flame
    Ref<GameObject> flame;
    Ref<GameObject> done; // today's deal is won

    // On the first screen's safe area, in its top right corner.
    static DailyButton* Build(Transform* area, GameController& level);
    void OnEnable() override { Refresh(); }
    void Update() override;
    void Refresh();

private:
    float _sinceRefresh = 0;
};

class DailyWonPanel : public ComponentOf<DailyWonPanel, Panel> {
public:
    static DailyWonPanel* Build(Transform* canvas, GameController& level);

    std::string_view screenName() const override { return "daily won"; }
    bool coversLevel() const override { return false; }

    // A won deal's panel: the gold it paid (0: the day was paid before) and the streak.
    void Open(int gold);
    // To the first screen.
    void Close();

    Ref<GameObject> gold; // the coin and the gold, when it paid
    Ref<Text> goldText;
    Ref<Text> streakText;
};

} // namespace vx
