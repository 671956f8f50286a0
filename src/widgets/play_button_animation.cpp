/*
 * Starts a ButtonPulse routine on its own object whenever it is enabled.
 */
#include "widgets/play_button_animation.h"

#include "widgets/animation_button_controller.h"

namespace vx {

void PlayButtonAnimation::OnEnable() {
    StartRoutine(ButtonPulse(scene(), gameObject(), {1.1f, 1.1f, 1}, 1.0, 1.0));
}

} // namespace vx
