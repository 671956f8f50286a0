#include "progress/animation_controller.h"

#include "core/game_manager.h"
#include "platform/service_log.h"
#include "progress/ui_manager.h"
#include "settings/sound_manager.h"

namespace vx {

Ref<AnimationController> AnimationController::_instance;

void AnimationController::Awake() {
    if (!_instance) _instance = this;
}

void AnimationController::PlayGoldAnimation() {
    ServiceLog::Record("animation", "PlayGoldAnimation");
    StartRoutine(GoldFly());
}

Routine AnimationController::GoldFly() {
    if (SoundManager* s = SoundManager::GetInstance()) s->PlaySound(SoundType::ChestOpenSound, false);
    for (int coin = 1; coin <= 6; ++coin) {
        GameObject* templ = _gold.get();
        if (!templ) co_return;
        GameObject* c = scene().Instantiate(templ, Vec3{-0.37f, -0.89f, 0}, templ->transform().parent());
        c->transform().SetPosition({-0.37f, -0.89f, 0});
        StartRoutine(RemoveCoin(c));
        c->SetActive(true);
        if (GameObject* target = _goldImage.get())
            scene().tweens().Move(c, target->transform().position(), 0.25f);
        co_await Wait(0.1);
    }
}

Routine AnimationController::RemoveCoin(Ref<GameObject> coin) {
    co_await Wait(0.25);
    if (GameObject* c = coin.get()) scene().tweens().Kill(c);
    co_await NextFrame();
    if (GameObject* c = coin.get()) scene().Destroy(c);
}

void AnimationController::ShowNextButtonAnimation() {
    StartRoutine(RevealNextButton());
}

Routine AnimationController::RevealNextButton() {
    co_await Wait(1.2);
    GameManager* gm = GameManager::GetInstance();
    UIManager* ui = gm ? gm->uiManager.get() : nullptr;
    if (ui)
        if (Button* b = ui->nextGameButton.get()) b->gameObject()->SetActive(true);
}

void AnimationController::PlayTimeAnimation(int increaseTime) {
    if (_timeIncreaseRoutine) StopRoutine(_timeIncreaseRoutine);
    _timeIncreaseRoutine = StartRoutine(TimeIncrease(increaseTime));
}

Routine AnimationController::TimeIncrease(int increaseTime) {
    if (Text* t = _timeIncreaseText.get()) {
        t->text = "+" + std::to_string(increaseTime);
        t->gameObject()->SetActive(true);
    }
    co_await Wait(1.0);
    if (Text* t = _timeIncreaseText.get()) {
        t->text.clear();
        t->gameObject()->SetActive(false);
    }
}

void AnimationController::PlayTubeButtonAnimation() {
    tubeButtonAnimationPlaying = true;
    if (GameObject* o = _tubeButton.get()) o->SetActive(true);
}

void AnimationController::StopTubeButtonAnimation() {
    tubeButtonAnimationPlaying = false;
    if (GameObject* o = _tubeButton.get()) o->SetActive(false);
}

void AnimationController::PlayTimeButtonAnimation() {
    timeButtonAnimationPlaying = true;
    if (GameObject* o = _timeButton.get()) o->SetActive(true);
}

void AnimationController::StopTimeButtonAnimation() {
    timeButtonAnimationPlaying = false;
    if (GameObject* o = _timeButton.get()) o->SetActive(false);
}

} // namespace vx
