/*
 * Places and animates the game screen's controls, each component working on its own object. The
 * clearance classes turn screen pixels into canvas units, while the clock's alarm and the gold
 * label compare the current state with what they last applied and write on a difference. Panels
 * and pop-ins start a tween when enabled, killing any earlier one on the object first. Where less
 * motion is asked for, the beat, the growing and the popping are left out.
 */
#include "game/hud.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "context/game_context.h"
#include "game/game_controller.h"
#include "platform/ads.h"
#include "platform/overlay.h"

namespace vx {
namespace {} // namespace

// ---- BannerClearance ----

float BannerClearance::ClearHeight() const {
    // The safe area is measured from the top in pixels, so the bottom inset is what remains below
    // it. A height of 2400 with the area at 100 and 2200 tall leaves 100 pixels, or 50 canvas
    // units at scale 2.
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
    // The position is that of the pivot, so the pivot's share of the height is added to bring the
    // bottom edge to the wanted line: 50 units for a bar 100 tall with its pivot at 0.5.
    r->SetAnchoredPosition({at.x, ClearHeight() + gap + r->pivot.y * r->size().y});
}

// ---- TopEdgeClearance ----

void TopEdgeClearance::Place() {
    RectTransform* r = gameObject()->rect();
    Canvas* canvas = scene().canvas();
    if (!r || !canvas || canvas->scale() <= 0) return;
    const ScreenInfo& s = scene().screen();
    const float k = canvas->scale();
    // Both are in pixels. At 320 dpi the 24 dp are 48 pixels; with no inset, contentsTop 10 and
    // scale 2 there are 20, so the bar moves down (48 - 20) / 2 = 14 units.
    const float room = s.safeArea.y + contentsTop * k, wanted = least * s.dpi / 160;
    const float shift = std::max(0.0f, wanted - room) / k;
    // The shift is never negative, so the starting -1 lets the first pass write the position;
    // later frames write only on a change.
    if (shift == _shift) return;
    _shift = shift;
    r->SetAnchoredPosition({0, -shift});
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
    // Only the first coin starts the count. Later ones find the state already Counting and must
    // not restart it.
    if (_state != State::Waiting) return;
    _state = State::Counting;
    _from = _shown;
    _clock = 0;
}

void CountUpLabel::LateUpdate() {
    Text* t = gameObject()->GetComponent<Text>();
    if (!t) return;
    // _written holds the text this component last put there, so any difference means another
    // writer. Text must therefore go through Show, which updates both.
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
        // A higher value arriving during a count moves only the target; start and clock stay.
        // Halfway from 100 to 200 the label is near 175, and a new target of 300 takes it on to
        // about 250.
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
    // The last step writes the target itself, so the count ends on the exact value whatever the
    // rounding gave.
    if (value != _shown || k >= 1) Show(k >= 1 ? _target : value);
}

// ---- CardFitsPage ----

void CardFitsPage::LateUpdate() {
    RectTransform* r = gameObject()->rect();
    if (!r) return;
    // The first active page in the list decides, so order matters if several are active; with none
    // active the card keeps its size. Position and picture are written only together with a new
    // height.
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
    Ref<CanvasGroup> g(group);
    if (ReducedMotion(*this)) {
        // Settle comes before the alpha is set to 0, because it sets the alpha to 1. It also marks
        // the part as landed without telling anyone, which is why landed is called by hand here.
        Settle();
        if (landing.get() && landed) landed(); // it is there at once: what follows its landing, too
        group->alpha = 0;
        tweens
            .Custom(gameObject(), fadeSeconds,
                    [g](float e) {
                        if (CanvasGroup* grp = g.get()) grp->alpha = std::clamp(e, 0.0f, 1.0f);
                    })
            .SetEase(Ease::OutCubic);
        return;
    }
    group->alpha = 1;
    // Taken once, while the colour is still the backdrop's own; Picture overwrites it afterwards,
    // and -1 means not yet taken.
    if (Image* s = shade.get(); s && _shadeAlpha < 0) _shadeAlpha = s->color.a;
    // The card's parts that show; a card showing one page (the pause menu's) has the page's parts.
    _parts.clear();
    // Goes down for as long as exactly one active child with children of its own is found. A card
    // whose single active page holds four active buttons ends with those four as its parts.
    for (Transform* holder = card ? &card->transform() : nullptr; holder;) {
        _parts.clear();
        for (Transform* part : holder->children())
            if (part->gameObject()->activeSelf()) _parts.push_back(part->gameObject());
        holder =
            _parts.size() == 1 && _parts[0]->transform().childCount() > 0 ? &_parts[0]->transform() : nullptr;
    }
    _landed = false;
    // Long enough for both the card and the last part: four parts end at 0.39 s, so the card's
    // 0.40 counts, while eight end at 0.47 s.
    const float total = std::max(kDimSeconds + kGrowSeconds,
                                 _parts.empty() ? 0.0f : PartStart(_parts.size() - 1) + kPopSeconds);
    // Sets the opening state now, with card and parts at zero size, rather than leaving it to the
    // tween's first step.
    Picture(0);
    Ref<PanelEaseIn> self(this);
    tweens
        .Custom(gameObject(), total,
                [self, total](float e) {
                    if (PanelEaseIn* p = self.get()) p->Picture(e * total);
                })
        .SetEase(Ease::Linear);
}

void PanelEaseIn::Update() {
    platform::OverlayStack* overlays = ContextOf(*this).services.overlays;
    if (!overlays || !overlays->ModalUp() || !scene().tweens().IsTweening(gameObject())) return;
    scene().tweens().Kill(gameObject());
    Settle();
}

void PanelEaseIn::OnDisable() {
    scene().tweens().Kill(gameObject());
    Settle();
}

void PanelEaseIn::Settle() {
    _landed = true; // a panel settled before its part landed says nothing of it
    // A time far past every phase, which brings the dim, the card and the parts to their final
    // values.
    Picture(1e9f);
    if (auto* group = gameObject()->GetComponent<CanvasGroup>()) group->alpha = 1;
}

float PanelEaseIn::PartStart(std::size_t index) {
    return kDimSeconds + kStepSeconds * static_cast<float>(std::min<std::size_t>(index, kSteps));
}

void PanelEaseIn::Picture(float t) {
    // The dim, first.
    if (Image* s = shade.get(); s && _shadeAlpha >= 0)
        s->color.a = _shadeAlpha * Evaluate(Ease::OutQuad, std::clamp(t / kDimSeconds, 0.0f, 1.0f));
    // The card, opaque, growing past its size and back.
    const float u = (t - kDimSeconds) / kGrowSeconds;
    // Zero until the dim is over. The card then peaks at kOver at 0.30 s, where the two curves
    // meet, and rests at 1 from 0.40 s.
    float k = 0;
    if (u >= 1)
        k = 1;
    else if (u >= 0.6f)
        k = kOver + (1 - kOver) * Evaluate(Ease::InOutSine, (u - 0.6f) / 0.4f);
    else if (u >= 0)
        k = kFrom + (kOver - kFrom) * Evaluate(Ease::OutQuad, u / 0.6f);
    if (GameObject* c = card.get()) c->transform().SetDrawStretch({k, k});
    // Its parts, 40 ms apart from the moment it shows: each pops from 0.6 of its size, the landing one comes
    // down from twice its size.
    for (std::size_t i = 0; i < _parts.size(); ++i) {
        GameObject* part = _parts[i].get();
        if (!part) continue;
        const float since = t - PartStart(i);
        const float v = std::clamp(since / kPopSeconds, 0.0f, 1.0f);
        const bool lands = part == landing.get();
        float s = 0;
        if (since >= 0)
            s = lands ? 2.0f - Evaluate(Ease::OutBack, v) : 0.6f + 0.4f * Evaluate(Ease::OutBack, v);
        part->transform().SetDrawStretch({s, s});
        // Picture runs many times with v at 1, so the flag limits the call to one for each
        // showing. It is set before the call, so a callback that leads back here does not fire
        // again.
        if (lands && v >= 1 && !_landed) {
            _landed = true;
            if (landed) landed();
        }
    }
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
