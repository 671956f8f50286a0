#include "game/game_controller.h"

#include <algorithm>
#include <cmath>

#include "ads/ad_manager.h"
#include "context/analytics_events.h"
#include "context/daily_record.h"
#include "context/game_context.h"
#include "context/player_data.h"
#include "engine/camera.h"
#include "engine/physics.h"
#include "engine/random.h"
#include "game/animation_controller.h"
#include "game/hud.h"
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
    shownGold = ContextOf(*this).progress.gold();
    if (Text* t = goldText.get()) t->text = std::to_string(shownGold);
}

void GameController::ShowTime(int seconds) {
    if (Text* t = timeText.get()) t->text = FormatClock(seconds);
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
    currentLevel = ContextOf(*this).progress.level();
    _progressRead = true;
    WriteLevelLabel();
}

int32_t GameController::LevelToPlay() const {
    return _progressRead ? currentLevel : ContextOf(*this).progress.level();
}

void GameController::Update() {
    ShowRelaxed();
    // A panel that stops the clock (every screen over the level, and the lost and won panels) holds it.
    if (clockRunning && !ContextOf(*this).panels.StopsClock()) TickClock();
}

bool GameController::Relaxed() const {
    return ContextOf(*this).switches.relaxed;
}

// A relaxed level has no clock to see: its face hides, and the time warnings stop. A level played relaxed
// for any part of it counts as relaxed.
void GameController::ShowRelaxed() {
    const bool relaxed = Relaxed();
    if (relaxed && LevelInPlay()) _relaxedLevel = true;
    if (GameObject* face = clockFace.get(); face && face->activeSelf() == relaxed) face->SetActive(!relaxed);
    if (relaxed == _relaxedShown) return;
    _relaxedShown = relaxed;
    if (AnimationController* anim = Animations(*this); anim && relaxed && anim->timeButtonAnimationPlaying)
        anim->StopTimeButtonAnimation();
}

void GameController::WriteLevelLabel() {
    Text* label = levelLabel.get();
    if (!label) return;
    Localizer* ls = ContextOf(*this).words.get();
    if (daily) { // the day's deal has no level of its own
        const bool turkish = ls && ls->currentLanguage == static_cast<int>(Languages::TURKISH);
        label->text = ls ? UpperCase(ls->Text(Word::DailyDeal), turkish) : "";
        return;
    }
    std::string word = ls ? std::string(ls->Text(Word::Level)) : std::string("LEVEL");
    label->text = word + " " + std::to_string(currentLevel);
}

void GameController::ChangeLevelLanguage() {
    WriteLevelLabel();
}

bool GameController::LevelWon() const {
    const int k = rocketsDealt - emptyRockets;
    return k > 0 && rocketsLaunched >= k;
}

bool GameController::LevelInPlay() const {
    const RocketBoard* b = board.get();
    return b && !b->inPlay().empty() && !LevelWon() && !_timedOut;
}

void GameController::GameStart() {
    daily.reset();
    StartBoard();
}

void GameController::DailyStart(int64_t day) {
    daily = DailyBoard{day, puzzle::DailyShapeFor(currentLevel)};
    StartBoard();
}

void GameController::Replay() {
    if (daily)
        DailyStart(daily->day);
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
    _relaxedLevel = Relaxed();
    if (daily)
        ContextOf(*this).analytics.DailyStart(daily->day, _relaxedLevel);
    else
        ContextOf(*this).analytics.LevelStart(currentLevel, _relaxedLevel);
    starting.Invoke();
    if (RocketBoard* b = board.get()) b->Clear();
    rocketsLaunched = 0;
    secondsToRocketHint = 30; // a new board earns its extra-rocket hint afresh, after a time-out too
    WriteLevelLabel();
    DealLevel();
    clockRunning = true;
}

void GameController::Restart() {
    // The rockets of a won level have launched: there is no board left to deal again.
    if (LevelWon()) return;
    ContextOf(*this).analytics.Refresh(currentLevel);
    if (AdManager* ads = ContextOf(*this).ads.get()) ads->ShowInterstitial(InterstitialAdTypes::Refresh);
    haptics::PauseButton(ContextOf(*this));
    if (RocketBoard* b = board.get()) b->Clear();
    DealLevel();
    for (const BoosterRow& row : kBoosters)
        if (row.oncePerBoard) SetBoosterUsable(row.id, true);
    secondsToRocketHint = 30;
    rocketsLaunched = 0;
    secondsLeft = levelSeconds;
    ShowTime(levelSeconds);
}

void GameController::BlockRockets() {
    if (RocketBoard* b = board.get()) b->SetPressable(false);
}

void GameController::UnblockRockets() {
    if (RocketBoard* b = board.get()) b->SetPressable(true);
}

void GameController::TickClock() {
    secondFraction += scene().clock().deltaTime;
    // Sixty frames of 1/60 s add up to a hair under 1.0 in floats: a second short by less than a
    // millisecond is a second, or every clock second would take one frame more.
    constexpr float kTickSlack = 1e-3f;
    if (secondFraction < 1.0f - kTickSlack) return;
    secondFraction = 0;
    AnimationController* anim = Animations(*this);
    // Relaxed, the seconds pass without taking any time off the level: only the extra-rocket hint counts
    // them.
    if (!Relaxed()) {
        secondsLeft -= 1;
        TimeTaken(anim);
        if (_timedOut) return;
    }

    secondsToRocketHint -= 1;
    if (!anim) return;
    Button* extra = BoosterControl(BoosterId::ExtraRocket);
    bool extraEnabled = extra && extra->enabled();
    if (secondsToRocketHint > 0)
        anim->StopRocketButtonPulse();
    else if (!anim->rocketButtonPulsing && extraEnabled)
        anim->PulseRocketButton();
    else if (!extraEnabled && anim->rocketButtonPulsing)
        anim->StopRocketButtonPulse();
}

// A second off the clock: the warnings of the last seconds, or the end of the level.
void GameController::TimeTaken(AnimationController* anim) {
    int t = secondsLeft;
    if (t == 0) {
        Play(*this, SoundType::FailGame);
        clockRunning = false;
        _timedOut = true;
        secondFraction = 0;
        timeRanOut.Invoke();
        if (daily)
            ContextOf(*this).analytics.DailyEnd(daily->day, false, _relaxedLevel);
        else
            ContextOf(*this).analytics.LevelEnd(currentLevel, false, _relaxedLevel);
        if (anim) {
            anim->StopTimeButtonAnimation();
            anim->StopRocketButtonPulse();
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
    ShowTime(secondsLeft);
}

// ---------------------------------------------------------------- board generation and layout

void GameController::ReadLevelRow() {
    const puzzle::LevelRow& row = daily ? *daily->shape.row : puzzle::LevelRowOf(currentLevel);
    rocketsDealt = row.rockets;
    emptyRockets = row.rockets - row.kinds;
    int seconds = daily ? daily->shape.seconds : puzzle::LevelSeconds(currentLevel);
    // The next level's bonuses wait for the next level.
    if (!daily) {
        if (extraTimeNext >= 1) seconds += 60;
        extraTimeNext = 0;
    }
    levelSeconds = seconds;
    secondsLeft = seconds;
    ShowTime(seconds);
}

void GameController::DealLevel() {
    ShowTime(secondsLeft);
    ReadLevelRow();
    if (RocketBoard* b = board.get()) {
        const int skin = ContextOf(*this).progress.selectedPlanet();
        if (daily)
            b->Deal(0, *daily->shape.row, skin, puzzle::DailyRandom(daily->day, daily->shape.band));
        else
            b->Deal(currentLevel, puzzle::LevelRowOf(currentLevel), skin);
    }
    for (const BoosterRow& row : kBoosters)
        if (row.oncePerBoard) SetBoosterUsable(row.id, true);
    if (daily) return;
    if (extraRocketsNext >= 1) {
        SetBoosterUsable(BoosterId::ExtraRocket, false);
        JoinExtraRocket(std::nullopt); // part of the new board: it comes with the others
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

void GameController::RocketLaunched() {
    secondsToRocketHint = 30;
    Play(*this, SoundType::TubeCompletedLaunch);
    rocketsLaunched += 1;
    int k = rocketsDealt - emptyRockets;
    if (rocketsLaunched < k) StartRoutine(Praise());
    if (rocketsLaunched != k) {
        if (!Relaxed()) AddTime(); // a relaxed level has no clock to add to
        return;
    }
    Play(*this, SoundType::WinSound);
    if (daily) {
        ContextOf(*this).analytics.DailyEnd(daily->day, true, _relaxedLevel || Relaxed());
        WinDaily(2.0f);
        return;
    }
    ContextOf(*this).analytics.LevelEnd(currentLevel, true, _relaxedLevel || Relaxed());
    Win(2.0f);
}

// The reward of a won level: the level advances and is stored, gold and gift bar rise, the panel follows.
void GameController::Win(float delay) {
    int64_t L = currentLevel;
    currentLevel = ClampToInt32(L + 1);
    ContextOf(*this).progress.StoreLevel(currentLevel);
    int64_t reward = std::min<int64_t>(50 * L, 500);
    reward = std::max<int64_t>(reward, std::min<int64_t>(50 * L, 0)); // a negative level pays what it did
    ContextOf(*this).progress.AddGold(reward);
    ShowGold();
    rewardShown.Invoke(ClampToInt32(reward));
    ContextOf(*this).progress.SetGiftValue(ClampToInt32(int64_t{ContextOf(*this).progress.giftValue()} + 20));
    clockRunning = false;
    _panelRoutine = StartRoutine(WonPanelAfter(delay));
}

void GameController::AddTime() {
    if (AnimationController* a = Animations(*this)) a->PlayTimeAnimation(10);
    secondsLeft = ClampToInt32(int64_t{secondsLeft} + 10);
    Play(*this, SoundType::GetExtraTimeSound);
    ShowTime(secondsLeft);
}

Routine GameController::Praise() {
    ShowObject(praiseImage, true);
    if (Text* t = praiseText.get()) {
        Localizer* ls = ContextOf(*this).words.get();
        constexpr Word kPraise[] = {Word::GoodJob, Word::Excellent, Word::Nice};
        const Word word = kPraise[ContextOf(*this).random.Range(0, 3)];
        t->text = ls ? std::string(ls->Text(word)) : std::string();
    }
    co_await Wait(0.8);
    ShowObject(praiseImage, false);
    if (Text* t = praiseText.get()) t->text.clear();
}

Routine GameController::WonPanelAfter(float delay) {
    co_await Wait(delay);
    if (currentLevel == 7) {
        if (SettingsController* s = ContextOf(*this).settingsPage.get()) s->CreateNotification();
    } else if (currentLevel == 5) {
        if (ReviewController* r = ContextOf(*this).review.get()) r->Review();
    }
    // Not under the pause menu, the shop or the first screen: the panel waits until the player is back on
    // the board.
    co_await Until([this] { return !ContextOf(*this).panels.CoversLevel(); });
    _panelRoutine = {};
    if (AdManager* ads = ContextOf(*this).ads.get()) ads->HideBanner();
    wonPanelDue.Invoke();
}

void GameController::WinAtOnce() {
    Play(*this, SoundType::WinSound);
    if (daily) {
        ContextOf(*this).analytics.DailyEnd(daily->day, true, _relaxedLevel || Relaxed());
        WinDaily(1.0f);
        return;
    }
    ContextOf(*this).analytics.LevelEnd(currentLevel, true, _relaxedLevel || Relaxed());
    Win(1.0f);
}

// The deal of the day won: its gold on the first win of the day, the level as it was.
void GameController::WinDaily(float delay) {
    GameContext& context = ContextOf(*this);
    platform::KeyValueStore& store = platform::StoreOf(&context.services);
    DailyRecord record = DailyRecord::Read(store);
    const int32_t gold = record.Win(daily->day);
    if (gold > 0) {
        record.Write(store); // before the gold: a stop between the two never pays the day twice
        context.progress.AddGold(gold);
        ShowGold();
    }
    clockRunning = false;
    _panelRoutine = StartRoutine(DailyWonPanelAfter(delay, gold));
}

Routine GameController::DailyWonPanelAfter(float delay, int32_t gold) {
    co_await Wait(delay);
    co_await Until([this] { return !ContextOf(*this).panels.CoversLevel(); });
    _panelRoutine = {};
    if (AdManager* ads = ContextOf(*this).ads.get()) ads->HideBanner();
    dailyWonDue.Invoke(gold);
}

void GameController::AddExtraRocket() {
    // During play it rises from its booster's button.
    std::optional<Vec2> from;
    Button* button = BoosterControl(BoosterId::ExtraRocket);
    Canvas* canvas = scene().canvas();
    if (button && canvas && button->gameObject()->activeInHierarchy() && button->gameObject()->rect())
        from = canvas->ScreenRect(*button->gameObject()->rect()).Center();
    JoinExtraRocket(from);
}

void GameController::JoinExtraRocket(std::optional<Vec2> from) {
    RocketBoard* b = board.get();
    if (!b || !b->AddRocket(from)) return;
    SetBoosterUsable(BoosterId::ExtraRocket, false);
}

void GameController::AddMinute() {
    if (AnimationController* a = Animations(*this)) a->PlayTimeAnimation(60);
    secondsLeft = ClampToInt32(int64_t{secondsLeft} + 60);
    ShowTime(secondsLeft);
}

void GameController::Revive() {
    Play(*this, SoundType::GetExtraTimeSound);
    if (AnimationController* a = Animations(*this)) a->PlayTimeAnimation(60);
    _timedOut = false;
    clockRunning = true;
    secondsLeft = ClampToInt32(int64_t{secondsLeft} + 60);
    UnblockRockets();
    ShowTime(secondsLeft);
    revived.Invoke();
}

} // namespace vx
