/*
 * Draws attention to the chest while the bar's fill is at 1 or more. One clock drives both the
 * glow's breathing and the wiggle, and Rest puts both back.
 */
#include "widgets/chest_call.h"

#include <cmath>

#include "context/game_context.h"

namespace vx {

void ChestCall::OnEnable() {
    _clock = 0;
    Rest();
}

void ChestCall::OnDisable() {
    Rest();
}

void ChestCall::Rest() {
    transform().SetLocalRotation(0);
    if (Image* g = glow.get()) g->gameObject()->SetActive(false);
}

void ChestCall::Update() {
    const Image* b = bar.get();
    if (!b || b->fillAmount < 1) {
        // A running clock means the call was on, so Rest runs once as the bar drops and not every
        // frame.
        if (_clock != 0) Rest();
        _clock = 0;
        return;
    }
    _clock += scene().clock().deltaTime;
    if (Image* g = glow.get()) {
        if (!g->gameObject()->activeSelf()) g->gameObject()->SetActive(true);
        // The alpha swings between 0.3 and 0.9, once per beat.
        g->color.a = 0.6f + 0.3f * std::sin(6.2831853f * _clock / kEvery);
    }
    if (ReducedMotion(*this)) return;
    // The wiggle at the start of each beat: three swings dying away.
    const float u = std::fmod(_clock, kEvery) / kWiggle;
    const float angle = u < 1 ? kDegrees * std::sin(6.2831853f * 2 * u) * (1 - u) : 0.0f;
    transform().SetLocalRotation(angle);
}

} // namespace vx
