#include "game/hud.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "context/game_context.h"
#include "game/game_controller.h"
#include "platform/ads.h"

namespace vx {
namespace {} // namespace

// ---- BannerClearance ----

float BannerClearance::ClearHeight() const {
    const ScreenInfo& s = scene().screen();
    Canvas* canvas = scene().canvas();
    const float k = canvas && canvas->scale() > 0 ? canvas->scale() : 1;
    const float inset = static_cast<float>(s.height) - (s.safeArea.y + s.safeArea.h);
    return std::max(platform::kBannerStripHeight, inset / k);
}

void BannerClearance::Place() {
    RectTransform* r = gameObject()->rect();
    if (!r) return;
    const Vec2 at = r->anchoredPosition();
    r->SetAnchors({0.5f, 0}, {0.5f, 0});
    r->SetAnchoredPosition({at.x, ClearHeight() + gap + r->pivot.y * r->size().y});
}

// ---- ClockAlarm ----

void ClockAlarm::Update() {
    GameController* gc = ContextOf(*this).level.get();
    const bool now = gc && gc->clockRunning && gc->secondsLeft >= 1 && gc->secondsLeft <= lastSeconds;
    if (now != _alarming) {
        _alarming = now;
        if (Text* t = label.get()) t->color = now ? alarm : calm;
    }
    // The tick sounds as a second begins: the beat is biggest then and settles within a third of a second.
    // Calm, the colour alone warns.
    float scale = 1;
    if (now && !ReducedMotion(*this)) {
        const float since = std::clamp(gc->secondFraction / 0.35f, 0.0f, 1.0f);
        scale = 1 + 0.16f * (1 - since) * (1 - since);
    }
    if (scale != _scale) {
        _scale = scale;
        transform().SetLocalScale({scale, scale, 1});
    }
}

// ---- CountUpLabel ----

void CountUpLabel::Show(long long value) {
    _shown = value;
    _written = std::to_string(value);
    if (Text* t = gameObject()->GetComponent<Text>()) t->text = _written;
}

void CountUpLabel::CoinArrived() {
    if (_state != State::Waiting) return;
    _state = State::Counting;
    _from = _shown;
    _clock = 0;
}

void CountUpLabel::LateUpdate() {
    Text* t = gameObject()->GetComponent<Text>();
    if (!t) return;
    if (t->text != _written) {
        // Someone wrote the label: a new value to show.
        long long value = 0;
        const char* b = t->text.data();
        const char* e = b + t->text.size();
        auto [end, error] = std::from_chars(b, e, value);
        if (error != std::errc() || end != e) { // not a number: shown as it is
            _written = t->text;
            _state = State::Still;
            return;
        }
        if (!_seen || value <= _shown) {
            _seen = true;
            _state = State::Still;
            _target = value;
            Show(value);
            return;
        }
        _target = value;
        if (_state == State::Still) {
            _state = State::Waiting;
            _clock = 0;
        }
        Show(_shown); // the old number until the coins come
    }
    const float dt = scene().clock().deltaTime;
    if (_state == State::Waiting) {
        _clock += dt;
        if (_clock >= patience) CoinArrived();
        return;
    }
    if (_state != State::Counting) return;
    _clock += dt;
    const float k = seconds > 0 ? std::min(1.0f, _clock / seconds) : 1.0f;
    const long long value =
        _from + std::llround(static_cast<double>(_target - _from) * Evaluate(Ease::OutQuad, k));
    if (k >= 1) _state = State::Still;
    if (value != _shown || k >= 1) Show(k >= 1 ? _target : value);
}

// ---- CardFitsPage ----

void CardFitsPage::LateUpdate() {
    RectTransform* r = gameObject()->rect();
    if (!r) return;
    for (const Page& p : pages) {
        GameObject* page = p.page.get();
        if (!page || !page->activeSelf()) continue;
        if (r->sizeDelta.y == p.height) return;
        r->sizeDelta.y = p.height;
        r->SetAnchoredPosition({r->anchoredPosition().x, p.y});
        if (auto* img = gameObject()->GetComponent<Image>())
            img->sprite.key = "panel/" + std::to_string(static_cast<int>(r->sizeDelta.x)) + "x" +
                              std::to_string(static_cast<int>(p.height));
        return;
    }
}

// ---- PanelEaseIn ----

void PanelEaseIn::OnEnable() {
    auto* group = gameObject()->GetComponent<CanvasGroup>();
    if (!group) group = gameObject()->AddComponent<CanvasGroup>();
    TweenSystem& tweens = scene().tweens();
    tweens.Kill(gameObject());
    group->alpha = 0;
    // Calm, it only fades in, at its full size.
    const float start = ReducedMotion(*this) ? 1.0f : from;
    if (GameObject* c = card.get()) c->transform().SetLocalScale({start, start, 1});
    Ref<CanvasGroup> g(group);
    Ref<GameObject> cardRef = card;
    tweens
        .Custom(gameObject(), seconds,
                [g, cardRef, start](float e) {
                    if (CanvasGroup* grp = g.get()) grp->alpha = std::clamp(e, 0.0f, 1.0f);
                    const float s = start + (1 - start) * e;
                    if (GameObject* c = cardRef.get()) c->transform().SetLocalScale({s, s, 1});
                })
        .SetEase(Ease::OutCubic);
}

void PopIn::OnEnable() {
    scene().tweens().Kill(gameObject());
    // Calm, it is simply there.
    if (ReducedMotion(*this)) {
        transform().SetLocalScale({1, 1, 1});
        return;
    }
    transform().SetLocalScale({from, from, 1});
    scene().tweens().Scale(gameObject(), {1, 1, 1}, duration).SetEase(ease);
}

std::string FormatClock(int value) {
    int minutes = value / 60, seconds = value % 60;
    return "0" + std::to_string(minutes) + (seconds <= 9 ? ":0" : ":") + std::to_string(seconds);
}

} // namespace vx
