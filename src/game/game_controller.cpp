#include "game/game_controller.h"

#include <algorithm>
#include <cmath>

#include "ads/ad_script.h"
#include "analytics/analytics_manager.h"
#include "engine/camera.h"
#include "engine/physics.h"
#include "engine/random.h"
#include "game/animation_controller.h"
#include "game/ui_manager.h"
#include "languages/language_script.h"
#include "pages/review_controller.h"
#include "platform/log.h"
#include "player/player_data.h"
#include "puzzle/board_solver.h"
#include "registry/game_manager.h"
#include "settings/settings_controller.h"
#include "sound/sound_manager.h"
#include "sound/vibrator_manager.h"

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

int KindOf(const Ref<BallScript>& b) {
    return b ? static_cast<int>(b->_myType) : -1;
}

} // namespace

// ---------------------------------------------------------------- level controller

void GameController::ShowGold() {
    _currentGold = PlayerData::_gold;
    if (UIManager* ui = GameManager::Screens()) ui->ChangeGoldText(_currentGold);
}

void GameController::Start() {
    LanguageScript::changeLanguageDelegate.Add(this, [this] { ChangeLevelLanguage(); });
    ShowGold();
    _currentLevel = PlayerData::_level;
    _progressRead = true;
    WriteLevelLabel();
}

int32_t GameController::LevelToPlay() const {
    return _progressRead ? _currentLevel : PlayerData::_level;
}

void GameController::Update() {
    if (_canTimerPlay) Timer();
}

void GameController::WriteLevelLabel() {
    Text* label = _levelText.get();
    if (!label) return;
    LanguageScript* ls = LanguageScript::GetInstance();
    std::string word = ls ? ls->GetWord(ls->_currentLanguageNumber, 22) : std::string("LEVEL");
    label->text = word + " " + std::to_string(_currentLevel);
}

void GameController::ChangeLevelLanguage() {
    WriteLevelLabel();
}

bool GameController::LevelWon() const {
    const int k = createTubeCount - emptyTubeCount;
    return k > 0 && _stageWinCount >= k;
}

bool GameController::LevelInPlay() const {
    return !_currentTubes.empty() && !LevelWon() && !_timedOut;
}

void GameController::GameStart() {
    // A won level's panel still waiting (the player went home inside its delay) stays unshown: the next
    // level starts in its place.
    StopRoutine(_panelRoutine);
    _panelRoutine = {};
    _timedOut = false;
    if (AdScript* ads = AdScript::GetInstance()) ads->BannerGoster();
    AnalyticsManager::LevelStart(_currentLevel);
    if (UIManager* ui = GameManager::Screens()) ui->CloseFirstScreenPanel();
    for (const auto& t : _currentTubes)
        if (TubeScript* tube = t.get()) scene().Destroy(tube->gameObject());
    _stageWinCount = 0;
    _currentTubes.clear();
    _lastMoves.clear();
    _timeSecondForTube = 30; // a new board earns its extra-tube hint afresh, after a time-out too
    WriteLevelLabel();
    CreateRandomTubesByLevel();
    _canTimerPlay = true;
}

void GameController::Restart() {
    // The rockets of a won level have launched: there is no board left to deal again.
    if (LevelWon()) return;
    AnalyticsManager::Refresh(_currentLevel);
    if (AdScript* ads = AdScript::GetInstance()) ads->InsterstitialGoster(InterstitialAdTypes::Refresh);
    VibratorManager::InGameUI::PauseButtonVibration();
    for (const auto& t : _currentTubes)
        if (TubeScript* tube = t.get()) scene().Destroy(tube->gameObject());
    _currentTubes.clear();
    CreateRandomTubesByLevel();
    ResetExtraTubeButton(true);
    _lastMoves.clear();
    _timeSecondForTube = 30;
    _stageWinCount = 0;
    _timeSecond = _maxTime;
    if (UIManager* ui = GameManager::Screens()) ui->ChangeTimeText(_maxTime);
}

void GameController::BlockTubesClick() {
    for (const auto& t : _currentTubes)
        if (TubeScript* tube = t.get()) tube->canClickable = false;
}

void GameController::OpenBlockTubesClick() {
    for (const auto& t : _currentTubes)
        if (TubeScript* tube = t.get()) tube->canClickable = true;
}

void GameController::Timer() {
    _secondControl += scene().clock().deltaTime;
    // Sixty frames of 1/60 s add up to a hair under 1.0 in floats: a second short by less than a
    // millisecond is a second, or every clock second would take one frame more.
    constexpr float kTickSlack = 1e-3f;
    if (_secondControl < 1.0f - kTickSlack) return;
    _secondControl = 0;
    _timeSecond -= 1;
    int t = _timeSecond;
    AnimationController* anim = Animations();
    UIManager* ui = GameManager::Screens();
    if (t == 0) {
        Play(SoundType::FailGame);
        _canTimerPlay = false;
        _timedOut = true;
        _secondControl = 0;
        if (ui) ui->ShowEndGamePanel();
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
    if (ui) ui->ChangeTimeText(_timeSecond);

    _timeSecondForTube -= 1;
    if (!anim) return;
    Button* extra = _addExtraTubeButton.get();
    bool extraEnabled = extra && extra->enabled();
    if (_timeSecondForTube > 0)
        anim->StopTubeButtonAnimation();
    else if (!anim->tubeButtonAnimationPlaying && extraEnabled)
        anim->PlayTubeButtonAnimation();
    else if (!extraEnabled && anim->tubeButtonAnimationPlaying)
        anim->StopTubeButtonAnimation();
}

// ---------------------------------------------------------------- board generation and layout

void GameController::CreateTubeCountControl() {
    int L = _currentLevel;
    int seconds;
    if (L <= 1)
        createTubeCount = 3, emptyTubeCount = 1, seconds = 30;
    else if (L <= 14)
        createTubeCount = 5, emptyTubeCount = 2, seconds = 40;
    else if (L <= 29)
        createTubeCount = 7, emptyTubeCount = 2, seconds = 60;
    else if (L <= 44)
        createTubeCount = 9, emptyTubeCount = 2, seconds = 80;
    else if (L <= 59)
        createTubeCount = 11, emptyTubeCount = 2, seconds = 100;
    else
        createTubeCount = 13, emptyTubeCount = 2, seconds = 120;
    if (L != 0 && L % 5 == 0) seconds = 3 * (seconds / 4);
    if (extraTimeCount >= 1) seconds += 60;
    extraTimeCount = 0;
    _maxTime = seconds;
    _timeSecond = seconds;
    if (UIManager* ui = GameManager::Screens()) ui->ChangeTimeText(seconds);
}

float GameController::GetPosX(int n) {
    if (n <= 4) return -1.5f;
    if (n <= 6) return -1.7f;
    if (n <= 8) return -1.8f;
    if (n <= 10) return -1.7f;
    if (n <= 12) return -1.8f;
    return -1.9f;
}

float GameController::GetMaxWidth(int n) {
    if (n <= 4) return 3.2f;
    if (n <= 6) return 3.4f;
    if (n <= 8) return 3.6f;
    if (n <= 10) return 3.4f;
    if (n <= 12) return 3.6f;
    return 3.8f;
}

float GameController::GetPosY(int n) {
    return n <= 4 ? 0.3f : 1.3f;
}

// Places the tubes of _currentTubes in rows; a row of one tube never uses its spacing.
void GameController::LayOut(int tubeCount, float rowStep) {
    int N = static_cast<int>(_currentTubes.size());
    columnCount = N <= 4 ? N : std::min((N + 1) / 2, 7);
    float X0 = GetPosX(tubeCount), W = GetMaxWidth(tubeCount);
    float x = X0, y = GetPosY(tubeCount);
    float spacing = columnCount > 1 ? W / static_cast<float>(columnCount - 1) : 0;
    int inRow = 0;
    for (const auto& t : _currentTubes) {
        TubeScript* tube = t.get();
        if (!tube) continue;
        tube->transform().SetPosition({x, y, 1});
        if (++inRow == columnCount) {
            x = X0;
            int m = N - columnCount < columnCount ? N - columnCount : columnCount;
            spacing = m > 1 ? W / static_cast<float>(m - 1) : 0;
            y -= rowStep;
            inRow = 0;
        } else {
            x += spacing;
        }
    }
}

void GameController::CreateRandomTubesByLevel() {
    ++_boardRevision;
    ++_boardsBuilt;
    if (UIManager* ui = GameManager::Screens()) ui->ChangeTimeText(_timeSecond);
    CreateTubeCountControl();
    int n = createTubeCount;
    GameObject* templ = _tubeTemplate.get();
    if (n > 0 && templ) {
        for (int i = 0; i < n; ++i) {
            GameObject* o = scene().Instantiate(templ, Vec3{0, 0, 1});
            o->SetActive(true);
            auto* tube = o->GetComponent<TubeScript>();
            _currentTubes.push_back(tube);
            o->SetName("Tube" + std::to_string(i));
            tube->myIndex = i;
            tube->SetBallPoints();
        }
        LayOut(n, 3.3f);
    } else if (!templ) {
        Log::Error("game: no tube template in the scene; the board stays empty");
    }
    CreateRandomBallByLevel();
    if (n >= 4)
        for (const auto& t : _currentTubes)
            t->transform().SetLocalScale({0.9f, 0.9f, 1});
    if (n >= 11)
        for (const auto& t : _currentTubes)
            t->transform().SetLocalScale({0.8f, 0.8f, 1});
    ResetExtraTubeButton(true);
    if (extraTubeCount >= 1) {
        ResetExtraTubeButton(false);
        AddExtraTube();
    }
    extraTubeCount = 0;
}

void GameController::ResetExtraTubeButton(bool enabled) {
    Button* b = _addExtraTubeButton.get();
    if (!b) return;
    b->SetEnabled(enabled);
    if (auto* img = b->gameObject()->GetComponent<Image>())
        img->color = enabled ? Color::White() : Color::Grey();
    if (b->transform().childCount() > 0) b->transform().GetChild(0)->gameObject()->SetActive(enabled);
}

// Deals 4k balls (pool indices; ball b is of the b / 4-th drawn kind) into k tubes of four. A tube that comes
// out complete goes back into the pool and is dealt again; when only one kind is left to deal that can never
// change, so the whole deal starts over.
std::vector<int> GameController::DealKinds(int k) {
    const int total = 4 * k;
    std::vector<int> pool, dealt;
    pool.reserve(static_cast<std::size_t>(total));
    dealt.reserve(static_cast<std::size_t>(total));
    for (;;) {
        pool.clear();
        dealt.clear();
        for (int b = 0; b < total; ++b)
            pool.push_back(b);
        bool restart = false;
        while (static_cast<int>(dealt.size()) < total && !restart) {
            int pos = Random::Range(0, static_cast<int>(pool.size()));
            dealt.push_back(pool[static_cast<std::size_t>(pos)]);
            pool.erase(pool.begin() + pos);
            if (dealt.size() % 4 != 0) continue;
            auto tubeStart = dealt.end() - 4;
            int kind = *tubeStart / 4;
            bool same = std::all_of(tubeStart, dealt.end(), [kind](int b) { return b / 4 == kind; });
            if (!same) continue;
            pool.insert(pool.end(), tubeStart, dealt.end());
            dealt.erase(tubeStart, dealt.end());
            restart = std::all_of(pool.begin(), pool.end(), [kind](int b) { return b / 4 == kind; });
        }
        if (!restart) return dealt;
    }
}

void GameController::CreateRandomBallByLevel() {
    _currentBalls.clear();
    int k = createTubeCount - emptyTubeCount;
    if (k <= 0) return;

    const std::vector<Ref<BallScript>>* T = &_ballTemplates;
    int planet = PlayerData::_selectedPlanetID;
    if (planet >= 0 && planet < static_cast<int>(_ballTemplatesNew.size())) {
        if (!_ballTemplatesNew[static_cast<std::size_t>(planet)]._ballTemplates.empty())
            T = &_ballTemplatesNew[static_cast<std::size_t>(planet)]._ballTemplates;
    } else {
        Log::Warning("game: selected planet skin " + std::to_string(planet) +
                     " does not exist; using the default set");
    }
    int size = static_cast<int>(T->size());
    if (size < k) {
        Log::Error("game: the ball set has " + std::to_string(size) + " kinds but the level needs " +
                   std::to_string(k));
        k = size;
        if (k <= 0) return;
    }

    std::vector<int> drawn;
    while (static_cast<int>(drawn.size()) < k) {
        int index = Random::Range(0, size);
        if (std::find(drawn.begin(), drawn.end(), index) == drawn.end()) drawn.push_back(index);
    }

    std::vector<Ref<BallScript>> pool;
    for (int index : drawn) {
        BallScript* templ = (*T)[static_cast<std::size_t>(index)].get();
        for (int c = 0; c < 4; ++c) {
            BallScript* ball = templ ? scene().Instantiate(templ, Vec3{1, 1, 1}) : nullptr;
            if (ball) ball->gameObject()->SetActive(true);
            pool.push_back(ball);
        }
    }
    _currentBalls = pool;

    std::vector<int> order; // pool index dealt at each position: tube p / 4, slot p % 4
    if (_currentLevel == 1) {
        for (int b = 0; b < 4 * k; ++b)
            order.push_back(b);
        if (order.size() > 4) std::swap(order[3], order[4]);
    } else {
        std::vector<int> kinds(drawn.size());
        for (std::size_t g = 0; g < drawn.size(); ++g)
            kinds[g] = KindOf(pool[g * 4]);
        lastDealAttempts = 0;
        for (;;) {
            ++lastDealAttempts;
            order = DealKinds(k);
            std::vector<std::vector<int>> board(static_cast<std::size_t>(createTubeCount));
            for (std::size_t p = 0; p < order.size(); ++p)
                board[p / 4].push_back(kinds[static_cast<std::size_t>(order[p] / 4)]);
            if (dealAccepted ? dealAccepted(board) : core::IsSolvable(board)) break;
            if (lastDealAttempts >= kMaxDeals) {
                Log::Warning("game: no deal proven solvable after " + std::to_string(kMaxDeals) + " tries");
                break;
            }
        }
    }

    for (std::size_t p = 0; p < order.size(); ++p) {
        std::size_t tubeIndex = p / 4, slot = p % 4;
        if (tubeIndex >= _currentTubes.size()) break;
        TubeScript* tube = _currentTubes[tubeIndex].get();
        BallScript* ball = pool[static_cast<std::size_t>(order[p])].get();
        if (!tube || !ball || slot >= tube->ballPoints.size()) continue;
        Transform& point = tube->ballPoints[slot]->transform();
        tube->_balls.push_back(ball);
        ball->transform().SetPosition(point.position());
        ball->transform().SetParent(&point);
    }
}

void GameController::ChangeBallSprites(int selectedBallType) {
    const BallTypes* S = nullptr;
    if (selectedBallType >= 0 && selectedBallType < static_cast<int>(_ballTemplatesNew.size()))
        S = &_ballTemplatesNew[static_cast<std::size_t>(selectedBallType)];
    else
        Log::Warning("game: planet skin " + std::to_string(selectedBallType) +
                     " does not exist; using skin 0");
    if ((!S || S->_ballTemplates.empty()) && !_ballTemplatesNew.empty()) S = &_ballTemplatesNew[0];
    if (!S || S->_ballTemplates.empty()) return;
    std::size_t groups = _currentBalls.size() / 4;
    for (std::size_t g = 0; g < groups; ++g) {
        BallScript* templ = S->_ballTemplates[g % S->_ballTemplates.size()].get();
        if (!templ) continue;
        for (std::size_t i = 4 * g; i < 4 * g + 4; ++i)
            if (BallScript* b = _currentBalls[i].get()) b->SetSprite(templ->GetSprite());
    }
}

// ---------------------------------------------------------------- moves and undo

void GameController::RecordMove(int32_t from, int32_t where, bool won) {
    _lastMoves.emplace_back(from, where, won);
    ++_boardRevision;
}

std::optional<Vec2> GameController::ScreenPointOf(const TubeScript& tube) const {
    Camera* camera = scene().mainCamera();
    if (!camera) return std::nullopt;
    auto* collider = tube.gameObject()->GetComponent<BoxCollider2D>();
    return camera->WorldToScreen(collider ? collider->WorldBounds().Center()
                                          : tube.transform().position().xy());
}

std::vector<TubeScript*> GameController::PressableTubes() const {
    struct Placed {
        TubeScript* tube;
        Vec2 at;
    };
    std::vector<Placed> placed;
    const float w = static_cast<float>(scene().screen().width),
                h = static_cast<float>(scene().screen().height);
    for (const auto& t : _currentTubes) {
        TubeScript* tube = t.get();
        if (!tube || !tube->canClickable || !tube->gameObject()->activeInHierarchy()) continue;
        const std::optional<Vec2> p = ScreenPointOf(*tube);
        if (!p || p->x < 0 || p->y < 0 || p->x >= w || p->y >= h || RaycastUi(scene(), *p).graphic) continue;
        placed.push_back({tube, *p});
    }
    // Top to bottom; a tube less than a twentieth of the screen below the one before is in the same row, and
    // each row goes left to right.
    std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.at.y < b.at.y; });
    for (std::size_t row = 0; row < placed.size();) {
        std::size_t end = row + 1;
        while (end < placed.size() && placed[end].at.y - placed[end - 1].at.y < h / 20)
            ++end;
        std::sort(placed.begin() + static_cast<long>(row), placed.begin() + static_cast<long>(end),
                  [](const Placed& a, const Placed& b) { return a.at.x < b.at.x; });
        row = end;
    }
    std::vector<TubeScript*> out;
    for (const Placed& p : placed)
        out.push_back(p.tube);
    return out;
}

void GameController::ClearSelection() {
    _selectedBall = nullptr;
    _selectedBallParent = nullptr;
    _selectedBallParentTube = nullptr;
}

TubeScript* GameController::TubeByIndex(int32_t index) const {
    for (const auto& t : _currentTubes)
        if (TubeScript* tube = t.get(); tube && tube->myIndex == index) return tube;
    return nullptr;
}

std::vector<std::vector<int>> GameController::BoardKinds() const {
    std::vector<std::vector<int>> board;
    for (const auto& t : _currentTubes) {
        std::vector<int> kinds;
        if (TubeScript* tube = t.get())
            for (const auto& b : tube->_balls)
                kinds.push_back(KindOf(b));
        board.push_back(std::move(kinds));
    }
    return board;
}

void GameController::GetLastMove() {
    // A lifted ball goes back into its slot first, so that it is never in two tubes.
    if (BallScript* lifted = _selectedBall.get()) {
        scene().tweens().Kill(lifted->gameObject());
        if (GameObject* slot = _selectedBallParent.get()) {
            Vec3 p = slot->transform().position();
            lifted->transform().SetPosition({p.x, p.y, 1});
        }
    }
    ClearSelection();

    if (_lastMoves.empty()) return;
    LastMove r = _lastMoves.back();
    // A won move's tube has launched: it cannot be taken back.
    if (r.isWonMove) return;
    TubeScript* D = TubeByIndex(r.where);
    TubeScript* S = TubeByIndex(r.from);
    if (!D || !S || D->_balls.empty() || S->BallCount() >= TubeScript::kCapacity) {
        Log::Warning("game: the last move no longer matches the board; it is dropped");
        _lastMoves.pop_back();
        return;
    }
    BallScript* b = D->TopBall();
    if (!b) return;
    scene().tweens().Kill(b->gameObject()); // a landing still under way must not carry it back
    S->_balls.push_back(b);
    Transform& slot = S->ballPoints[S->_balls.size() - 1]->transform();
    b->transform().SetParent(&slot);
    Vec3 p = slot.position();
    b->transform().SetPosition({p.x, p.y, 1});
    D->RemoveBall(b);
    _lastMoves.pop_back();
    ++_boardRevision;
}

// ---------------------------------------------------------------- completion, boosters and rewards

void GameController::IncreaseStageWinCount() {
    _timeSecondForTube = 30;
    Play(SoundType::TubeCompletedLaunch);
    _stageWinCount += 1;
    int k = createTubeCount - emptyTubeCount;
    if (_stageWinCount < k) StartRoutine(GetFeedBack());
    if (_stageWinCount != k) {
        AddTime();
        return;
    }
    Play(SoundType::WinSound);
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
    _canTimerPlay = false;
    _panelRoutine = StartRoutine(ShowStageCompletedPanelRoutine(delay));
}

void GameController::AddTime() {
    if (AnimationController* a = Animations()) a->PlayTimeAnimation(10);
    _timeSecond = ClampToInt32(int64_t{_timeSecond} + 10);
    Play(SoundType::GetExtraTimeSound);
    if (UIManager* ui = GameManager::Screens()) ui->ChangeTimeText(_timeSecond);
}

Routine GameController::GetFeedBack() {
    ShowObject(_feedbackImage, true);
    if (Text* t = _feedbackText.get()) {
        LanguageScript* ls = LanguageScript::GetInstance();
        int word = Random::Range(3, 6);
        t->text = ls ? ls->GetWord(ls->_currentLanguageNumber, word) : std::string();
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
    if (AdScript* ads = AdScript::GetInstance()) ads->BannerGizle();
    if (UIManager* ui = GameManager::Screens()) ui->ShowStageCompletedPanel();
}

void GameController::NextGameForDebug() {
    Play(SoundType::WinSound);
    AnalyticsManager::LevelEnd(_currentLevel, true);
    Win(1.0f);
}

namespace {

void RequestReward(GameController* gc, RewardedAdTypes placement, void (GameController::*grant)()) {
    AdScript* ads = AdScript::GetInstance();
    if (!ads) {
        Log::Warning("game: no ad manager in the scene; the reward is not granted");
        return;
    }
    Ref<GameController> self(gc);
    ads->ShowRewardedAdWithClosedParamater([] { AdScript::RewardedVideoIsCompleted(); },
                                           [self, grant] {
                                               if (GameController* g = self.get()) (g->*grant)();
                                           },
                                           placement);
}

} // namespace

void GameController::ShowRewardedAdForExtraTime() {
    AnalyticsManager::NoTimeRevive(_currentLevel, true);
    RequestReward(this, RewardedAdTypes::ExtraTime, &GameController::Add60Second);
}

void GameController::ShowRewardedAdForExtraTimeSameGame() {
    AnalyticsManager::ExtraTime(_currentLevel);
    RequestReward(this, RewardedAdTypes::ExtraTime, &GameController::Add60SecondSameGame);
}

void GameController::ShowRewardedAdForExtraTube() {
    AnalyticsManager::ExtraTube(_currentLevel);
    RequestReward(this, RewardedAdTypes::ExtraTube, &GameController::AddExtraTube);
}

void GameController::ShowRewardedAdForChest() {
    AnalyticsManager::CaseOpen(_currentLevel, true);
    RequestReward(this, RewardedAdTypes::OpenCase, &GameController::GetGiftChest);
}

void GameController::ShowRewardedAdForExtraGold() {
    AnalyticsManager::CoinBonus(_currentLevel, true);
    RequestReward(this, RewardedAdTypes::x2Gold, &GameController::GetGiftExtraGold);
}

void GameController::ShowRewardedAdFor2x() {
    AnalyticsManager::CoinBonus(_currentLevel, true);
    RequestReward(this, RewardedAdTypes::x2Gold, &GameController::GetGift2x);
}

void GameController::ShowRewardedAdForExtraTubeNextGame() {
    AnalyticsManager::CoinBonus(_currentLevel, true);
    RequestReward(this, RewardedAdTypes::x2Gold, &GameController::GetGiftExtraTubeNextGame);
}

void GameController::ShowRewardedAdForExtraTimeNextGame() {
    AnalyticsManager::CoinBonus(_currentLevel, true);
    RequestReward(this, RewardedAdTypes::x2Gold, &GameController::GetGiftExtraTimeNextGame);
}

void GameController::AddExtraTube() {
    GameObject* templ = _tubeTemplate.get();
    if (!templ) return;
    GameObject* o = scene().Instantiate(templ, Vec3{-1.7f, 1, 1});
    o->SetActive(true);
    auto* tube = o->GetComponent<TubeScript>();
    _currentTubes.push_back(tube);
    o->SetName("TubeExtra");
    tube->SetBallPoints();
    // A number no other tube of the board has: the generated count, or past every number in use.
    int32_t index = createTubeCount;
    while (TubeByIndex(index) && TubeByIndex(index) != tube)
        ++index;
    tube->myIndex = index;
    // Rows 3.7 apart, wider than a dealt board's 3.3; the board camera frames them between the bars. Only a
    // board of 11 or more is scaled again (to 0.8): on a smaller one the extra tube keeps the template's
    // size.
    LayOut(createTubeCount, 3.7f);
    ++_boardRevision;
    if (createTubeCount >= 11)
        for (const auto& t : _currentTubes)
            if (t) t->transform().SetLocalScale({0.8f, 0.8f, 1});
    ResetExtraTubeButton(false);
}

void GameController::Add60Second() {
    if (AnimationController* a = Animations()) a->PlayTimeAnimation(60);
    _timeSecond = ClampToInt32(int64_t{_timeSecond} + 60);
    if (UIManager* ui = GameManager::Screens()) ui->ChangeTimeText(_timeSecond);
}

void GameController::AddVideoGiftTime() {
    Add60Second();
}

void GameController::Add60SecondSameGame() {
    Play(SoundType::GetExtraTimeSound);
    if (AnimationController* a = Animations()) a->PlayTimeAnimation(60);
    _timedOut = false;
    _canTimerPlay = true;
    _timeSecond = ClampToInt32(int64_t{_timeSecond} + 60);
    OpenBlockTubesClick();
    if (UIManager* ui = GameManager::Screens()) {
        ui->ChangeTimeText(_timeSecond);
        ui->CloseEndGamePanel();
    }
}

void GameController::GetGiftExtraGold() {
    Play(SoundType::WinSound);
    AnimationController* a = Animations();
    UIManager* ui = GameManager::Screens();
    if (a) a->PlayGoldAnimation();
    PlayerData::AddGold(200);
    ShowGold();
    if (ui) {
        ui->ChangeRewardGoldText(200);
        ShowObjectOf(ui->giftVideoForGoldButton, false);
    }
    if (a) {
        a->ShowNextButtonAnimation();
        a->PlayGoldAnimation();
    }
    if (ui) ShowObject(ui->noThanksButton, false);
}

void GameController::GetGift2x() {
    Play(SoundType::WinSound);
    AnalyticsManager::CoinBonus(_currentLevel, true);
    AnimationController* a = Animations();
    UIManager* ui = GameManager::Screens();
    if (a) a->PlayGoldAnimation();
    PlayerData::AddGold(200);
    ShowGold();
    if (ui) {
        ui->ChangeRewardGoldText(200);
        ShowObjectOf(ui->giftVideoFor2xGoldButton, false);
    }
    if (a) {
        a->ShowNextButtonAnimation();
        a->PlayGoldAnimation();
    }
    if (ui) ShowObject(ui->noThanksButton, false);
}

void GameController::GetGiftChest() {
    Play(SoundType::ChestOpenSound);
    UIManager* ui = GameManager::Screens();
    AnimationController* a = Animations();
    if (ui) ui->ShowGift();
    int g = 100 * Random::Range(2, 4);
    PlayerData::AddGold(g);
    ShowGold();
    if (ui) ui->ChangeRewardGoldText(g);
    if (a) {
        a->ShowNextButtonAnimation();
        a->PlayGoldAnimation();
    }
    if (ui) ShowObject(ui->noThanksButton, false);
}

void GameController::GetGiftExtraTubeNextGame() {
    extraTubeCount = ClampToInt32(int64_t{extraTubeCount} + 1);
    if (UIManager* ui = GameManager::Screens()) {
        ShowObject(ui->giftVideoForExtraTubeNextGame, false);
        ShowObjectOf(ui->nextGameButton, true);
        ShowObject(ui->noThanksButton, false);
        ShowObject(ui->tubeImage, true);
        ShowObject(ui->goldImage, false);
        ShowObject(ui->timeImage, false);
    }
}

void GameController::GetGiftExtraTimeNextGame() {
    extraTimeCount = ClampToInt32(int64_t{extraTimeCount} + 1);
    if (UIManager* ui = GameManager::Screens()) {
        ShowObject(ui->giftVideoForExtraTimeNextGame, false);
        ShowObjectOf(ui->nextGameButton, true);
        ShowObject(ui->noThanksButton, false);
        ShowObject(ui->timeImage, true);
        ShowObject(ui->tubeImage, false);
        ShowObject(ui->goldImage, false);
    }
}

} // namespace vx
