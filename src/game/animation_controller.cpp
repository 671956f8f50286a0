#include "game/animation_controller.h"

#include "context/game_context.h"
#include "game/game_controller.h"
#include "game/hud.h"
#include "platform/service_log.h"
#include "sound/sound_manager.h"

namespace vx {

namespace {
// (-0.37, -0.89) in the world of the camera at y -0.14 showing 10.48 units over 1920 canvas units.
constexpr Vec2 kCoinStart{-0.37f * 1920 / 10.48f, (-0.89f + 0.14f) * 1920 / 10.48f};
} // namespace

void AnimationController::Awake() {
    if (GameContext& context = ContextOf(*this); !context.animations) context.animations = this;
}

void AnimationController::PlayGoldAnimation() {
    ServiceLog::Record("animation", "PlayGoldAnimation");
    StartRoutine(GoldFly());
}

Routine AnimationController::GoldFly() {
    if (SoundManager* s = ContextOf(*this).sounds.get()) s->PlaySound(SoundType::ChestOpenSound, false);
    if (ReducedMotion(*this)) {
        // Calm: no coins fly; the counter counts up when the first would have arrived.
        co_await Wait(0.25);
        if (GameController* level = ContextOf(*this).level.get())
            if (Text* label = level->goldText.get())
                if (auto* counter = label->gameObject()->GetComponent<CountUpLabel>()) counter->CoinArrived();
        co_return;
    }
    for (int coin = 1; coin <= 6; ++coin) {
        GameObject* templ = flyingCoin.get();
        if (!templ) co_return;
        // The coins set out from the world point (-0.37, -0.89) of the camera the canvas was laid out for,
        // which is this point of the canvas whatever the camera frames now.
        Vec3 from{-0.37f, -0.89f, 0};
        if (Canvas* canvas = scene().canvas()) {
            Vec2 p = canvas->transform().worldMatrix().Apply(kCoinStart);
            from = {p.x, p.y, 0};
        }
        GameObject* c = scene().Instantiate(templ, from, templ->transform().parent());
        c->transform().SetPosition(from);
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
    // The coin has reached the counter: the gold label counts up as the coins come in.
    if (GameController* level = ContextOf(*this).level.get())
        if (Text* label = level->goldText.get())
            if (auto* counter = label->gameObject()->GetComponent<CountUpLabel>()) counter->CoinArrived();
    co_await NextFrame();
    if (GameObject* c = coin.get()) scene().Destroy(c);
}

void AnimationController::PlayTimeAnimation(int increaseTime) {
    if (_timeIncreaseRoutine) StopRoutine(_timeIncreaseRoutine);
    _timeIncreaseRoutine = StartRoutine(TimeIncrease(increaseTime));
}

Routine AnimationController::TimeIncrease(int increaseTime) {
    if (Text* t = timeIncreaseText.get()) {
        t->text = "+" + std::to_string(increaseTime);
        t->gameObject()->SetActive(true);
    }
    co_await Wait(1.0);
    if (Text* t = timeIncreaseText.get()) {
        t->text.clear();
        t->gameObject()->SetActive(false);
    }
}

void AnimationController::PulseRocketButton() {
    rocketButtonPulsing = true;
    if (GameObject* o = extraRocketButton.get()) o->SetActive(true);
}

void AnimationController::StopRocketButtonPulse() {
    rocketButtonPulsing = false;
    if (GameObject* o = extraRocketButton.get()) o->SetActive(false);
}

void AnimationController::PlayTimeButtonAnimation() {
    timeButtonAnimationPlaying = true;
    if (GameObject* o = extraTimeButton.get()) o->SetActive(true);
}

void AnimationController::StopTimeButtonAnimation() {
    timeButtonAnimationPlaying = false;
    if (GameObject* o = extraTimeButton.get()) o->SetActive(false);
}

} // namespace vx
