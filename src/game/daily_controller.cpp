#include "game/daily_controller.h"

#include "game/game_controller.h"
#include "game/ui_manager.h"
#include "languages/localizer.h"
#include "platform/services.h"
#include "player/daily_record.h"
#include "registry/game_manager.h"
#include "sound/haptic_feedback.h"

namespace vx {

Ref<DailyController> DailyController::_instance;

void DailyController::Awake() {
    if (!_instance) _instance = this;
}

int64_t DailyController::Today() const {
    return platform::TodayOf(scene().services());
}

void DailyController::Update() {
    // The day may turn while the first screen is up.
    _sinceRefresh += scene().clock().deltaTime;
    if (_sinceRefresh < 0.25f) return;
    _sinceRefresh = 0;
    Refresh();
}

void DailyController::Refresh() {
    const DailyRecord record = DailyRecord::Read(GameManager::Store());
    const int64_t today = Today();
    if (Text* t = dateText.get()) t->text = std::to_string(platform::DateOfDay(today).day);
    const int32_t streak = record.StreakOn(today);
    if (Text* t = streakText.get()) t->text = std::to_string(streak);
    if (GameObject* flame = streakFlame.get()) flame->SetActive(streak > 0);
    if (GameObject* done = todayDone.get()) done->SetActive(!record.Pays(today));
}

void DailyController::Play() {
    HapticFeedback::PauseButton();
    if (GameController* gc = GameManager::Controller()) gc->DailyStart(Today());
}

void DailyController::ShowWon(int32_t gold) {
    const DailyRecord record = DailyRecord::Read(GameManager::Store());
    Localizer* words = Localizer::GetInstance();
    auto word = [&](Word w) {
        return words ? UpperCase(words->Text(w), words->_currentLanguageNumber == static_cast<int>(Languages::TURKISH))
                     : std::string();
    };
    if (GameObject* g = wonGold.get()) g->SetActive(gold > 0);
    if (Text* t = wonGoldText.get()) t->text = gold > 0 ? "+ " + std::to_string(gold) : word(Word::DailyPaidBefore);
    if (Text* t = wonStreakText.get())
        t->text = word(Word::Streak) + ": " + std::to_string(record.StreakOn(Today()));
    if (GameController* gc = GameManager::Controller()) gc->BlockRockets();
    if (GameObject* panel = wonPanel.get()) panel->SetActive(true);
    Refresh();
}

void DailyController::CloseWon() {
    if (GameObject* panel = wonPanel.get()) panel->SetActive(false);
    if (UIManager* ui = GameManager::Screens()) ui->ShowFirstScreenPanel();
    if (GameController* gc = GameManager::Controller()) gc->UnblockRockets();
}

} // namespace vx
