#include "game/game_controller.h"

#include <algorithm>
#include <cmath>

#include "ads/ad_manager.h"
#include "context/analytics_events.h"
#include "context/game_context.h"
#include "context/player_data.h"
#include "engine/camera.h"
#include "engine/physics.h"
#include "engine/random.h"
#include "game/animation_controller.h"
#include "context/daily_record.h"
#include "game/daily_controller.h"
#include "game/ui_manager.h"
#include "languages/localizer.h"
#include "pages/review_controller.h"
#include "platform/log.h"
#include "puzzle/level_table.h"
#include "settings/settings_controller.h"
#include "sound/haptic_feedback.h"
#include "sound/sound_manager.h"

namespace vx {

namespace {

void Play(const Component& c, SoundType type) {
    if (SoundManager* s = ContextOf(c).sounds.get()) s->PlaySound(type, false);
}

AnimationController* Animations(const Component& c) {
    return ContextOf(c).animations.get();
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
    _currentGold = ContextOf(*this).progress.gold();
    if (UIManager* ui = ContextOf(*this).screens.get()) ui->ChangeGoldText(_currentGold);
}

void GameController::Awake() {
    if (GameContext& context = ContextOf(*this); !context.level) context.level = this;
}

void GameController::Start() {
    ContextOf(*this).languageChanged.Add(this, [this] { ChangeLevelLanguage(); });
    ReadProgress();
}

void GameController::ReadProgress() {
    ShowGold();
    _currentLevel = ContextOf(*this).progress.level();
    _progressRead = true;
    WriteLevelLabel();
}

int32_t GameController::LevelToPlay() const {
    return _progressRead ? _currentLevel : ContextOf(*this).progress.level();
}

void GameController::Update() {
    if (_clockRunning) TickClock();
}

void GameController::WriteLevelLabel() {
    Text* label = _levelText.get();
    if (!label) return;
    Localizer* ls = ContextOf(*this).words.get();
    if (_daily) { // the day's deal has no level of its own
        const bool turkish = ls && ls->_currentLanguageNumber == static_cast<int>(Languages::TURKISH);
        label->text = ls ? UpperCase(ls->Text(Word::DailyDeal), turkish) : "";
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
    if (AdManager* ads = ContextOf(*this).ads.get()) ads->ShowBanner();
    if (_daily)
        ContextOf(*this).analytics.DailyStart(_daily->day);
    else
        ContextOf(*this).analytics.LevelStart(_currentLevel);
    if (UIManager* ui = ContextOf(*this).screens.get()) ui->CloseFirstScreenPanel();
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
    ContextOf(*this).analytics.Refresh(_currentLevel);
    if (AdManager* ads = ContextOf(*this).ads.get()) ads->ShowInterstitial(InterstitialAdTypes::Refresh);
    haptics::PauseButton(ContextOf(*this));
    if (RocketBoard* b = board.get()) b->Clear();
    CreateRandomTubesByLevel();
    for (const BoosterRow& row : kBoosters)
        if (row.oncePerBoard) SetBoosterUsable(row.id, true);
    _secondsToRocketHint = 30;
    _stageWinCount = 0;
    _secondsLeft = _levelSeconds;
    if (UIManager* ui = ContextOf(*this).screens.get()) ui->ChangeTimeText(_levelSeconds);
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
    AnimationController* anim = Animations(*this);
    UIManager* ui = ContextOf(*this).screens.get();
    if (t == 0) {
        Play(*this, SoundType::FailGame);
        _clockRunning = false;
        _timedOut = true;
        _secondFraction = 0;
        if (ui) ui->ShowEndGamePanel();
        if (_daily)
            ContextOf(*this).analytics.DailyEnd(_daily->day, false);
        else
            ContextOf(*this).analytics.LevelEnd(_currentLevel, false);
        if (anim) {
            anim->StopTimeButtonAnimation();
            anim->StopTubeButtonAnimation();
        }
    } else if (t <= 5) {
        Play(*this, SoundType::LastSecondsSound);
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
    if (UIManager* ui = ContextOf(*this).screens.get()) ui->ChangeTimeText(seconds);
}

void GameController::CreateRandomTubesByLevel() {
    if (UIManager* ui = ContextOf(*this).screens.get()) ui->ChangeTimeText(_secondsLeft);
    ReadLevelRow();
    if (RocketBoard* b = board.get()) {
        if (_daily)
            b->Deal(0, *_daily->shape.row, ContextOf(*this).progress.selectedPlanet(),
                    puzzle::DailyRandom(_daily->day, _daily->shape.band));
        else
            b->Deal(_currentLevel, puzzle::LevelRowOf(_currentLevel), ContextOf(*this).progress.selectedPlanet());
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
    Play(*this, SoundType::TubeCompletedLaunch);
    _stageWinCount += 1;
    int k = rocketsDealt - emptyRockets;
    if (_stageWinCount < k) StartRoutine(Praise());
    if (_stageWinCount != k) {
        AddTime();
        return;
    }
    Play(*this, SoundType::WinSound);
    if (_daily) {
        ContextOf(*this).analytics.DailyEnd(_daily->day, true);
        WinDaily(2.0f);
        return;
    }
    ContextOf(*this).analytics.LevelEnd(_currentLevel, true);
    Win(2.0f);
}

// The reward of a won level: the level advances and is stored, gold and gift bar rise, the panel follows.
void GameController::Win(float delay) {
    int64_t L = _currentLevel;
    _currentLevel = ClampToInt32(L + 1);
    ContextOf(*this).progress.StoreLevel(_currentLevel);
    int64_t reward = std::min<int64_t>(50 * L, 500);
    reward = std::max<int64_t>(reward, std::min<int64_t>(50 * L, 0)); // a negative level pays what it did
    ContextOf(*this).progress.AddGold(reward);
    ShowGold();
    if (UIManager* ui = ContextOf(*this).screens.get()) ui->ChangeRewardGoldText(ClampToInt32(reward));
    ContextOf(*this).progress.SetGiftValue(ClampToInt32(int64_t{ContextOf(*this).progress.giftValue()} + 20));
    _clockRunning = false;
    _panelRoutine = StartRoutine(ShowStageCompletedPanelRoutine(delay));
}

void GameController::AddTime() {
    if (AnimationController* a = Animations(*this)) a->PlayTimeAnimation(10);
    _secondsLeft = ClampToInt32(int64_t{_secondsLeft} + 10);
    Play(*this, SoundType::GetExtraTimeSound);
    if (UIManager* ui = ContextOf(*this).screens.get()) ui->ChangeTimeText(_secondsLeft);
}

Routine GameController::Praise() {
    ShowObject(_feedbackImage, true);
    if (Text* t = _feedbackText.get()) {
        Localizer* ls = ContextOf(*this).words.get();
        constexpr Word kPraise[] = {Word::GoodJob, Word::Excellent, Word::Nice};
        const Word word = kPraise[ContextOf(*this).random.Range(0, 3)];
        t->text = ls ? std::string(ls->Text(word)) : std::string();
    }
    co_await Wait(0.8);
    ShowObject(_feedbackImage, false);
    if (Text* t = _feedbackText.get()) t->text.clear();
}

Routine GameController::ShowStageCompletedPanelRoutine(float delay) {
    co_await Wait(delay);
    if (_currentLevel == 7) {
        if (SettingsController* s = ContextOf(*this).settingsPage.get()) s->CreateNotification();
    } else if (_currentLevel == 5) {
        if (ReviewController* r = ContextOf(*this).review.get()) r->Review();
    }
    // Not under the pause menu, the shop or the first screen: the panel waits until the player is back on
    // the board.
    co_await Until([this] {
        UIManager* ui = ContextOf(*this).screens.get();
        return !ui || !ui->CoversLevel();
    });
    _panelRoutine = {};
    if (AdManager* ads = ContextOf(*this).ads.get()) ads->HideBanner();
    if (UIManager* ui = ContextOf(*this).screens.get()) ui->ShowStageCompletedPanel();
}

void GameController::WinAtOnce() {
    Play(*this, SoundType::WinSound);
    if (_daily) {
        ContextOf(*this).analytics.DailyEnd(_daily->day, true);
        WinDaily(1.0f);
        return;
    }
    ContextOf(*this).analytics.LevelEnd(_currentLevel, true);
    Win(1.0f);
}

// The deal of the day won: its gold on the first win of the day, the level as it was.
void GameController::WinDaily(float delay) {
    GameContext& context = ContextOf(*this);
    platform::KeyValueStore& store = platform::StoreOf(&context.services);
    DailyRecord record = DailyRecord::Read(store);
    const int32_t gold = record.Win(_daily->day);
    if (gold > 0) {
        record.Write(store); // before the gold: a stop between the two never pays the day twice
        context.progress.AddGold(gold);
        ShowGold();
    }
    _clockRunning = false;
    _panelRoutine = StartRoutine(ShowDailyWonRoutine(delay, gold));
}

Routine GameController::ShowDailyWonRoutine(float delay, int32_t gold) {
    co_await Wait(delay);
    co_await Until([this] {
        UIManager* ui = ContextOf(*this).screens.get();
        return !ui || !ui->CoversLevel();
    });
    _panelRoutine = {};
    if (AdManager* ads = ContextOf(*this).ads.get()) ads->HideBanner();
    if (DailyController* daily = ContextOf(*this).daily.get()) daily->ShowWon(gold);
}

void GameController::AddExtraRocket() {
    RocketBoard* b = board.get();
    if (!b || !b->AddRocket()) return;
    SetBoosterUsable(BoosterId::ExtraRocket, false);
}

void GameController::AddMinute() {
    if (AnimationController* a = Animations(*this)) a->PlayTimeAnimation(60);
    _secondsLeft = ClampToInt32(int64_t{_secondsLeft} + 60);
    if (UIManager* ui = ContextOf(*this).screens.get()) ui->ChangeTimeText(_secondsLeft);
}

void GameController::Revive() {
    Play(*this, SoundType::GetExtraTimeSound);
    if (AnimationController* a = Animations(*this)) a->PlayTimeAnimation(60);
    _timedOut = false;
    _clockRunning = true;
    _secondsLeft = ClampToInt32(int64_t{_secondsLeft} + 60);
    UnblockRockets();
    if (UIManager* ui = ContextOf(*this).screens.get()) {
        ui->ChangeTimeText(_secondsLeft);
        ui->CloseEndGamePanel();
    }
}

} // namespace vx
