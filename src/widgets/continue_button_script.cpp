#include "widgets/continue_button_script.h"

#include "platform/log.h"

namespace vx {

void ContinueButtonScript::OnEnable() {
    if (!continueButton) {
        Log::Error("animation: " + gameObject()->name() + " has no continue button to reveal");
        return;
    }
    StartRoutine(RevealLate());
}

// Hiding the panel ends this during the wait, so the button stays hidden until the next showing starts over.
Routine ContinueButtonScript::RevealLate() {
    if (GameObject* b = continueButton.get()) b->SetActive(false);
    co_await Wait(2.0);
    if (GameObject* b = continueButton.get()) b->SetActive(true);
}

} // namespace vx
