/*
 * Draws the day's deal on the first screen and in its won panel, and hands the start of play to
 * the level controller. No copy of the stored record is kept: Refresh and ShowWon each read it
 * anew, so a win shows once it has been written. Refresh runs on enabling, about four times a
 * second from Update, and at the end of ShowWon. ShowWon blocks the rockets and CloseWon frees
 * them, so the two belong together.
 */
#include "game/daily_controller.h"

#include "context/game_context.h"
#include "game/game_controller.h"
#include "game/ui_manager.h"
#include "languages/localizer.h"
#include "platform/services.h"
#include "context/daily_record.h"

namespace vx {

void DailyController::Awake() {
    if (GameContext& context = ContextOf(*this); !context.daily) context.daily = this;
}

int64_t DailyController::Today() const {
    return platform::TodayOf(&ContextOf(*this).services);
}

void DailyController::Update() {
    // The day may turn while the first screen is up.
    _sinceRefresh += scene().clock().deltaTime;
    if (_sinceRefresh < 0.25f) return;
    // Dropping the overshoot only stretches the interval a little: at 60 frames a second a refresh
    // comes about every 15 frames.
    _sinceRefresh = 0;
    Refresh();
}

void DailyController::Refresh() {
    const DailyRecord record = DailyRecord::Read(platform::StoreOf(&ContextOf(*this).services));
    const int64_t today = Today();
    if (Text* t = dateText.get()) t->text = std::to_string(platform::DateOfDay(today).day);
    const int32_t streak = record.StreakOn(today);
    if (Text* t = streakText.get()) t->text = std::to_string(streak);
    if (GameObject* flame = streakFlame.get()) flame->SetActive(streak > 0);
    if (GameObject* done = todayDone.get()) done->SetActive(!record.Pays(today));
}

void DailyController::Play() {
    if (GameController* gc = ContextOf(*this).level.get()) gc->DailyStart(Today());
}

void DailyController::ShowWon(int32_t gold) {
    const DailyRecord record = DailyRecord::Read(platform::StoreOf(&ContextOf(*this).services));
    Localizer* words = ContextOf(*this).words.get();
    auto word = [&](Word w) {
        return words ? UpperCase(words->Text(w), words->_currentLanguageNumber == static_cast<int>(Languages::TURKISH))
                     : std::string();
    };
    if (GameObject* g = wonGold.get()) g->SetActive(gold > 0);
    // Zero gold hides the coin and puts words in the amount's place, where 50 would read "+ 50";
    // without a localizer the words are empty.
    if (Text* t = wonGoldText.get()) t->text = gold > 0 ? "+ " + std::to_string(gold) : word(Word::DailyPaidBefore);
    if (Text* t = wonStreakText.get())
        t->text = word(Word::Streak) + ": " + std::to_string(record.StreakOn(Today()));
    if (GameController* gc = ContextOf(*this).level.get()) gc->BlockRockets();
    if (GameObject* panel = wonPanel.get()) panel->SetActive(true);
    Refresh();
}

void DailyController::CloseWon() {
    if (GameObject* panel = wonPanel.get()) panel->SetActive(false);
    if (UIManager* ui = ContextOf(*this).screens.get()) ui->ShowFirstScreenPanel();
    if (GameController* gc = ContextOf(*this).level.get()) gc->UnblockRockets();
}

} // namespace vx
