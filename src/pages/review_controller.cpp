/*
 * Runs the device's review flow as a coroutine in two steps, request then launch, where the launch
 * needs the info the request returned; a missing service or an error at either step ends it with a
 * logged warning.
 */
#include "pages/review_controller.h"

#include <string>

#include "context/game_context.h"
#include "platform/log.h"
#include "platform/review.h"
#include "platform/service_log.h"
#include "platform/services.h"

namespace vx {

void ReviewController::Awake() {
    if (GameContext& context = ContextOf(*this); !context.review) context.review = this;
}

void ReviewController::Review() {
    if (isShowedOnThisSection) return;
    // Set before the outcome is known and left set on failure, so a failed request also blocks
    // later calls.
    isShowedOnThisSection = true;
    ServiceLog::Record("review", "Review");
    StartRoutine(RequestRoutine());
}

Routine ReviewController::RequestRoutine() {
    platform::Review* review = ContextOf(*this).services.review;
    if (!review) {
        Log::Warning("review: no review service on this device");
        co_return;
    }
    Async<platform::ReviewRequestResult> request;
    // The callback holds its own copy of `request`; completing that copy resumes the co_await
    // below because copies share one state.
    review->RequestReviewFlow([request](platform::ReviewRequestResult r) mutable { request.Complete(r); });
    const platform::ReviewRequestResult requested = co_await request;
    if (requested.error != platform::ReviewErrorCode::NoError) {
        Log::Warning(std::string("review: ") + platform::ReviewErrorCodeName(requested.error));
        co_return;
    }

    review = ContextOf(*this).services.review; // the service may have gone while the request ran
    if (!review) {
        Log::Warning("review: the review service went away");
        co_return;
    }
    Async<platform::ReviewErrorCode> launch;
    review->LaunchReviewFlow(requested.info,
                             [launch](platform::ReviewErrorCode e) mutable { launch.Complete(e); });
    const platform::ReviewErrorCode launched = co_await launch;
    if (launched != platform::ReviewErrorCode::NoError)
        Log::Warning(std::string("review: ") + platform::ReviewErrorCodeName(launched));
}

} // namespace vx
