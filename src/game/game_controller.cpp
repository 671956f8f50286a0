#include "game/game_controller.h"

#include <algorithm>
#include <cmath>

#include "ads/ad_manager.h"
#include "analytics/analytics_manager.h"
#include "engine/camera.h"
#include "engine/physics.h"
#include "engine/random.h"
#include "game/animation_controller.h"
#include "game/daily_controller.h"
#include "game/ui_manager.h"
#include "languages/localizer.h"
#include "pages/review_controller.h"
#include "platform/log.h"
#include "player/daily_record.h"
#include "player/player_data.h"
#include "puzzle/level_table.h"
#include "registry/game_manager.h"
#include "settings/settings_controller.h"
#include "sound/haptic_feedback.h"
#include "sound/sound_manager.h"

namespace vx {

// The registry's way to the level controller, defined here where the type is whole, so that the registry
// (below every other folder of the game) includes none of them.
GameController* GameManager::Controller() {
    GameManager* gm = GetInstance();
    return gm ? gm->gameController.get() : nullptr;
}
namespace {

void Play(SoundType type) {
    if (SoundManager* s = SoundManager::GetInstance()) s->PlaySound(type, false);
}

AnimationController* Animations() {
    return AnimationController::GetInstance();
}

void ShowObject(const Ref<GameObject>& o, bool visible) {
    if (GameObject* g = o.get()) g->SetActive(visible);
}

template <class T> void ShowObjectOf(const Ref<T>& c, bool visible) {
    if (T* t = c.get()) t->gameObject()->SetActive(visible);
}

} // namespace

// ---------------------------------------------------------------- level controller

void GameController::ShowGold() {
    _currentGold = PlayerData::_gold;
    if (UIManager* ui = GameManager::Screens()) ui->ChangeGoldText(_currentGold);
}

void GameController::Start() {
    Localizer::languageChanged.Add(this, [this] { ChangeLevelLanguage(); });
    ShowGold();
    _currentLevel = PlayerData::_level;
    _progressRead = true;
    WriteLevelLabel();
}

int32_t GameController::LevelToPlay() const {
    return _progressRead ? _currentLevel : PlayerData::_level;
}

void GameController::Update() {
    if (_clockRunning) TickClock();
}

void GameController::WriteLevelLabel() {
    Text* label = _levelText.get();
    if (!label) return;
    Localizer* ls = Localizer::GetInstance();
    if (_daily) { // the day's deal has no level of its own
        label->text = ls ? UpperCase(ls->Text(Word::DailyDeal), ls->_currentLanguageNumber == static_cast<int>(Languages::TURKISH)) : "";
        return;
    }
    std::string word = ls ? std::string(ls->Text(Word::Level)) : std::string("LEVEL");
    label->text = word + " " + std::to_string(_currentLevel);
}

void GameController::ChangeLevelLanguage() {
    WriteLevelLabel();
}

bool GameController::LevelWon() const {
    const int k = rocketsDealt - emptyRockets;
    return k > 0 && _stageWinCount >= k;
}

bool GameController::LevelInPlay() const {
    const RocketBoard* b = board.get();
    return b && !b->inPlay().empty() && !LevelWon() && !_timedOut;
}

void GameController::GameStart() {
    _daily.reset();
    StartBoard();
}

void GameController::DailyStart(int64_t day) {
    _daily = DailyBoard{day, puzzle::DailyShapeFor(_currentLevel)};
    StartBoard();
}

void GameController::Replay() {
    if (_daily)
        DailyStart(_daily->day);
    else
        GameStart();
}

void GameController::StartBoard() {
    // A won level's panel still waiting (the player went home inside its delay) stays unshown: the next
    // level starts in its place.
    StopRoutine(_panelRoutine);
    _panelRoutine = {};
    _timedOut = false;
    if (AdManager* ads = AdManager::GetInstance()) ads->ShowBanner();
    if (_daily)
        AnalyticsManager::DailyStart(_daily->day);
    else
        AnalyticsManager::LevelStart(_currentLevel);
    if (UIManager* ui = GameManager::Screens()) ui->CloseFirstScreenPanel();
    if (RocketBoard* b = board.get()) b->Clear();
    _stageWinCount = 0;
    _secondsToRocketHint = 30; // a new board earns its extra-rocket hint afresh, after a time-out too
    WriteLevelLabel();
    CreateRandomTubesByLevel();
    _clockRunning = true;
}

void GameController::Restart() {
    // The rockets of a won level have launched: there is no board left to deal again.
    if (LevelWon()) return;
    AnalyticsManager::Refresh(_currentLevel);
    if (AdManager* ads = AdManager::GetInstance()) ads->ShowInterstitial(InterstitialAdTypes::Refresh);
    HapticFeedback::PauseButton();
    if (RocketBoard* b = board.get()) b->Clear();
    CreateRandomTubesByLevel();
    for (const BoosterRow& row : kBoosters)
        if (row.oncePerBoard) SetBoosterUsable(row.id, true);
    _secondsToRocketHint = 30;
    _stageWinCount = 0;
    _secondsLeft = _levelSeconds;
    if (UIManager* ui = GameManager::Screens()) ui->ChangeTimeText(_levelSeconds);
}

void GameController::BlockRockets() {
    if (RocketBoard* b = board.get()) b->SetPressable(false);
}

void GameController::UnblockRockets() {
    if (RocketBoard* b = board.get()) b->SetPressable(true);
}

void GameController::TickClock() {
    _secondFraction += scene().clock().deltaTime;
    // Sixty frames of 1/60 s add up to a hair under 1.0 in floats: a second short by less than a
    // millisecond is a second, or every clock second would take one frame more.
    constexpr float kTickSlack = 1e-3f;
    if (_secondFraction < 1.0f - kTickSlack) return;
    _secondFraction = 0;
    _secondsLeft -= 1;
    int t = _secondsLeft;
    AnimationController* anim = Animations();
    UIManager* ui = GameManager::Screens();
    if (t == 0) {
        Play(SoundType::FailGame);
        _clockRunning = false;
        _timedOut = true;
        _secondFraction = 0;
        if (ui) ui->ShowEndGamePanel();
        if (_daily)
            AnalyticsManager::DailyEnd(_daily->day, false);
        else
            AnalyticsManager::LevelEnd(_currentLevel, false);
        if (anim) {
            anim->StopTimeButtonAnimation();
            anim->StopTubeButtonAnimation();
        }
    } else if (t <= 5) {
        Play(SoundType::LastSecondsSound);
    } else if (t > 15) {
        if (anim && anim->timeButtonAnimationPlaying) anim->StopTimeButtonAnimation();
    } else if (anim) { // 6 to 15
        if (!anim->timeButtonAnimationPlaying)
            anim->PlayTimeButtonAnimation();
        else if (t == 15)
            anim->StopTimeButtonAnimation();
    }
    if (ui) ui->ChangeTimeText(_secondsLeft);

    _secondsToRocketHint -= 1;
    if (!anim) return;
    Button* extra = BoosterControl(BoosterId::ExtraRocket);
    bool extraEnabled = extra && extra->enabled();
    if (_secondsToRocketHint > 0)
        anim->StopTubeButtonAnimation();
    else if (!anim->tubeButtonAnimationPlaying && extraEnabled)
        anim->PlayTubeButtonAnimation();
    else if (!extraEnabled && anim->tubeButtonAnimationPlaying)
        anim->StopTubeButtonAnimation();
}

// ---------------------------------------------------------------- board generation and layout

void GameController::ReadLevelRow() {
    const puzzle::LevelRow& row = _daily ? *_daily->shape.row : puzzle::LevelRowOf(_currentLevel);
    rocketsDealt = row.rockets;
    emptyRockets = row.rockets - row.kinds;
    int seconds = _daily ? _daily->shape.seconds : puzzle::LevelSeconds(_currentLevel);
    // The next level's bonuses wait for the next level.
    if (!_daily) {
        if (extraTimeNext >= 1) seconds += 60;
        extraTimeNext = 0;
    }
    _levelSeconds = seconds;
    _secondsLeft = seconds;
    if (UIManager* ui = GameManager::Screens()) ui->ChangeTimeText(seconds);
}

void GameController::CreateRandomTubesByLevel() {
    if (UIManager* ui = GameManager::Screens()) ui->ChangeTimeText(_secondsLeft);
    ReadLevelRow();
    if (RocketBoard* b = board.get()) {
        if (_daily)
            b->Deal(0, *_daily->shape.row, PlayerData::_selectedPlanetID,
                    puzzle::DailyRandom(_daily->day, _daily->shape.band));
        else
            b->Deal(_currentLevel, puzzle::LevelRowOf(_currentLevel), PlayerData::_selectedPlanetID);
    }
    for (const BoosterRow& row : kBoosters)
        if (row.oncePerBoard) SetBoosterUsable(row.id, true);
    if (_daily) return;
    if (extraRocketsNext >= 1) {
        SetBoosterUsable(BoosterId::ExtraRocket, false);
        AddExtraRocket();
    }
    extraRocketsNext = 0;
}

void GameController::SetBoosterUsable(BoosterId id, bool usable) {
    Button* b = BoosterControl(id);
    if (!b) return;
    b->SetEnabled(usable);
    if (auto* img = b->gameObject()->GetComponent<Image>())
        img->color = usable ? Color::White() : Color::Grey();
    if (Transform* badge = b->transform().Find("AdBadge")) badge->gameObject()->SetActive(usable);
}

// ---------------------------------------------------------------- moves and undo

void GameController::Undo() {
    if (RocketBoard* b = board.get()) b->Undo();
}

// ---------------------------------------------------------------- completion, boosters and rewards

void GameController::IncreaseStageWinCount() {
    _secondsToRocketHint = 30;
    Play(SoundType::TubeCompletedLaunch);
    _stageWinCount += 1;
    int k = rocketsDealt - emptyRockets;
    if (_stageWinCount < k) StartRoutine(Praise());
    if (_stageWinCount != k) {
        AddTime();
        return;
    }
    Play(SoundType::WinSound);
    if (_daily) {
        AnalyticsManager::DailyEnd(_daily->day, true);
        WinDaily(2.0f);
        return;
    }
    AnalyticsManager::LevelEnd(_currentLevel, true);
    Win(2.0f);
}

// The reward of a won level: the level advances and is stored, gold and gift bar rise, the panel follows.
void GameController::Win(float delay) {
    int64_t L = _currentLevel;
    _currentLevel = ClampToInt32(L + 1);
    PlayerData::SetLevelLocal(_currentLevel);
    int64_t reward = std::min<int64_t>(50 * L, 500);
    reward = std::max<int64_t>(reward, std::min<int64_t>(50 * L, 0)); // a negative level pays what it did
    PlayerData::AddGold(reward);
    ShowGold();
    if (UIManager* ui = GameManager::Screens()) ui->ChangeRewardGoldText(ClampToInt32(reward));
    PlayerData::SetGiftValue(ClampToInt32(int64_t{PlayerData::_giftValue} + 20));
    _clockRunning = false;
    _panelRoutine = StartRoutine(ShowStageCompletedPanelRoutine(delay));
}

void GameController::AddTime() {
    if (AnimationController* a = Animations()) a->PlayTimeAnimation(10);
    _secondsLeft = ClampToInt32(int64_t{_secondsLeft} + 10);
    Play(SoundType::GetExtraTimeSound);
    if (UIManager* ui = GameManager::Screens()) ui->ChangeTimeText(_secondsLeft);
}

Routine GameController::Praise() {
    ShowObject(_feedbackImage, true);
    if (Text* t = _feedbackText.get()) {
        Localizer* ls = Localizer::GetInstance();
        constexpr Word kPraise[] = {Word::GoodJob, Word::Excellent, Word::Nice};
        const Word word = kPraise[Random::Range(0, 3)];
        t->text = ls ? std::string(ls->Text(word)) : std::string();
    }
    co_await Wait(0.8);
    ShowObject(_feedbackImage, false);
    if (Text* t = _feedbackText.get()) t->text.clear();
}

Routine GameController::ShowStageCompletedPanelRoutine(float delay) {
    co_await Wait(delay);
    if (_currentLevel == 7) {
        if (SettingsController* s = SettingsController::GetInstance()) s->CreateNotification();
    } else if (_currentLevel == 5) {
        if (ReviewController* r = ReviewController::GetInstance()) r->Review();
    }
    // Not under the pause menu, the shop or the first screen: the panel waits until the player is back on
    // the board.
    co_await Until([] {
        UIManager* ui = GameManager::Screens();
        return !ui || !ui->CoversLevel();
    });
    _panelRoutine = {};
    if (AdManager* ads = AdManager::GetInstance()) ads->HideBanner();
    if (UIManager* ui = GameManager::Screens()) ui->ShowStageCompletedPanel();
}

void GameController::WinAtOnce() {
    Play(SoundType::WinSound);
    if (_daily) {
        AnalyticsManager::DailyEnd(_daily->day, true);
        WinDaily(1.0f);
        return;
    }
    AnalyticsManager::LevelEnd(_currentLevel, true);
    Win(1.0f);
}

// The deal of the day won: its gold on the first win of the day, the level as it was.
void GameController::WinDaily(float delay) {
    platform::KeyValueStore& store = GameManager::Store();
    DailyRecord record = DailyRecord::Read(store);
    const int32_t gold = record.Win(_daily->day);
    if (gold > 0) {
        record.Write(store); // before the gold: a stop between the two never pays the day twice
        PlayerData::AddGold(gold);
        ShowGold();
    }
    _clockRunning = false;
    _panelRoutine = StartRoutine(ShowDailyWonRoutine(delay, gold));
}

Routine GameController::ShowDailyWonRoutine(float delay, int32_t gold) {
    co_await Wait(delay);
    co_await Until([] {
        UIManager* ui = GameManager::Screens();
        return !ui || !ui->CoversLevel();
    });
    _panelRoutine = {};
    if (AdManager* ads = AdManager::GetInstance()) ads->HideBanner();
    if (DailyController* daily = DailyController::GetInstance()) daily->ShowWon(gold);
}

void GameController::AddExtraRocket() {
    RocketBoard* b = board.get();
    if (!b || !b->AddRocket()) return;
    SetBoosterUsable(BoosterId::ExtraRocket, false);
}

void GameController::AddMinute() {
    if (AnimationController* a = Animations()) a->PlayTimeAnimation(60);
    _secondsLeft = ClampToInt32(int64_t{_secondsLeft} + 60);
    if (UIManager* ui = GameManager::Screens()) ui->ChangeTimeText(_secondsLeft);
}

void GameController::Revive() {
    Play(SoundType::GetExtraTimeSound);
    if (AnimationController* a = Animations()) a->PlayTimeAnimation(60);
    _timedOut = false;
    _clockRunning = true;
    _secondsLeft = ClampToInt32(int64_t{_secondsLeft} + 60);
    UnblockRockets();
    if (UIManager* ui = GameManager::Screens()) {
        ui->ChangeTimeText(_secondsLeft);
        ui->CloseEndGamePanel();
    }
}

} // namespace vx
