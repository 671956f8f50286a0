#include "game/tube_script.h"

#include <algorithm>

#include "engine/camera.h"
#include "engine/physics.h"
#include "game/board_effects.h"
#include "game/game_controller.h"
#include "registry/game_manager.h"
#include "sound/sound_manager.h"
#include "sound/vibrator_manager.h"

namespace vx {
namespace {

void Play(SoundType type) {
    if (SoundManager* s = SoundManager::GetInstance()) s->PlaySound(type, false);
}

Vec3 SlotPosition(const Ref<GameObject>& slot) {
    GameObject* s = slot.get();
    return s ? s->transform().position() : Vec3{};
}

} // namespace

void TubeScript::RemapReferences(const CloneMap& map) {
    fireLaunchEffect = map.Map(fireLaunchEffect.get());
    rocketHead = map.Map(rocketHead.get());
    for (auto& p : ballPoints)
        p = map.Map(p.get());
    for (auto& b : _balls)
        b = map.MapComponent(b.get());
}

void TubeScript::SetBallPoints() {
    Transform& t = transform();
    for (std::size_t i = 0; i < 4 && i < t.childCount(); ++i)
        ballPoints.push_back(t.GetChild(i)->gameObject());
}

bool TubeScript::IsAllSameBall() const {
    if (_balls.size() <= 1) return true;
    const BallScript* first = _balls.front().get();
    for (const auto& b : _balls)
        if (!b || !first || b->_myType != first->_myType) return false;
    return true;
}

BallScript* TubeScript::TopBall() const {
    return _balls.empty() ? nullptr : _balls.back().get();
}

void TubeScript::RemoveBall(const BallScript* ball) {
    auto it = std::find_if(_balls.begin(), _balls.end(),
                           [ball](const Ref<BallScript>& b) { return b.get() == ball; });
    if (it != _balls.end()) _balls.erase(it);
}

void TubeScript::Update() {
    if (!canClickable) return;
    Scene& s = scene();
    if (!s.input().pointerDown || s.input().downOverUi) return;
    Camera* cam = s.mainCamera();
    if (!cam) return;
    Vec2 world = cam->ScreenToWorld(s.input().downPosition);
    BoxCollider2D* hit = s.OverlapPoint(world);
    if (!hit || hit->gameObject()->name() != gameObject()->name()) return;
    GameController* gc = GameManager::Controller();
    if (!gc) return;

    BallScript* lifted = gc->SelectedBall();
    if (!lifted) {
        Play(SoundType::TubeClick);
        if (_balls.empty()) return;
        BallScript* top = TopBall();
        if (!top || ballPoints.size() < 4) return;
        gc->_selectedBall = top;
        gc->_selectedBallParent = ballPoints[_balls.size() - 1];
        gc->_selectedBallParentTube = this;
        Vec3 up = SlotPosition(ballPoints[3]);
        top->MoveToUp({up.x, up.y + 0.7f, 1});
        return;
    }

    TubeScript* source = gc->_selectedBallParentTube.get();
    if (source != this) {
        int count = BallCount();
        if (count >= kCapacity) {
            lifted->Move(SlotPosition(gc->_selectedBallParent));
            BoardEffects::Shake(gameObject());
            Play(SoundType::TubeSecondClick);
        } else if (count >= 1) {
            Play(SoundType::TubeSecondClick);
            BallScript* top = TopBall();
            if (top && top->_myType == lifted->_myType) {
                lifted->Move(SlotPosition(ballPoints[count]));
                _balls.push_back(lifted);
                if (source) source->RemoveBall(lifted);
                lifted->transform().SetParent(&ballPoints[count]->transform());
                ControlAllIsSame();
            } else {
                lifted->Move(SlotPosition(gc->_selectedBallParent));
                BoardEffects::Shake(gameObject());
            }
        } else {
            Play(SoundType::TubeSecondClick);
            lifted->Move(SlotPosition(ballPoints[0]));
            _balls.push_back(lifted);
            if (source) source->RemoveBall(lifted);
            lifted->transform().SetParent(&ballPoints[0]->transform());
            gc->RecordMove(source ? source->myIndex : -1, myIndex, false);
        }
    } else {
        Play(SoundType::TubeSecondClick);
        lifted->MoveToUp(SlotPosition(gc->_selectedBallParent));
    }
    gc->ClearSelection();
}

void TubeScript::ControlAllIsSame() {
    GameController* gc = GameManager::Controller();
    if (!gc || _balls.empty()) return;
    const BallScript* first = _balls.front().get();
    int c = 1;
    for (std::size_t i = 1; i < _balls.size(); ++i)
        if (_balls[i] && first && _balls[i]->_myType == first->_myType) ++c;
    TubeScript* source = gc->_selectedBallParentTube.get();
    int32_t from = source ? source->myIndex : -1;
    if (c == kCapacity) {
        auto& tubes = gc->_currentTubes;
        tubes.erase(std::remove_if(tubes.begin(), tubes.end(),
                                   [this](const Ref<TubeScript>& t) { return t.get() == this; }),
                    tubes.end());
        gc->RecordMove(from, myIndex, true);
        gc->IncreaseStageWinCount();
        if (GameObject* f = fireLaunchEffect.get()) f->SetActive(true);
        canClickable = false;
        if (GameObject* h = rocketHead.get()) h->SetActive(true);
        if (auto* col = gameObject()->GetComponent<BoxCollider2D>()) col->SetEnabled(false);
        VibratorManager::GeneralInGame::LevelUp();
        StartRoutine(LaunchThisRocket());
        if (BoardEffects* fx = BoardEffects::GetInstance()) fx->RocketLaunched(*this);
    } else {
        gc->RecordMove(from, myIndex, false);
    }
}

Routine TubeScript::LaunchThisRocket() {
    if (GameController* gc = GameManager::Controller()) {
        auto& balls = gc->_currentBalls;
        for (const auto& mine : _balls) {
            const BallScript* b = mine.get();
            balls.erase(std::remove_if(balls.begin(), balls.end(),
                                       [b](const Ref<BallScript>& x) { return x.get() == b; }),
                        balls.end());
        }
    }
    Vec3 p = transform().position();
    transform().SetPosition({p.x, p.y, 1});
    co_await Wait(0.5);
    scene().tweens().MoveY(gameObject(), 15, 1.5f);
    co_await Wait(1.5);
    scene().Destroy(gameObject());
}

} // namespace vx
