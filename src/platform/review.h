#pragma once
// The store's in-app review service: a rating prompt shown over the game. Two asynchronous steps, as stores
// have them: request a review flow, then launch it with what the request returned. Completions arrive later
// on the main loop, never inside the call that asked. A store never tells the game whether or how the player
// rated, nor whether the prompt was shown at all.

#include <cstdint>
#include <functional>

namespace vx::platform {

enum class ReviewErrorCode {
    NoError,
    ServiceUnavailable, // no store to ask on this device, or it cannot show a prompt now
    InvalidRequest,     // a launch with a flow that this service did not hand out, or one launched already
    InternalError,
};
constexpr const char* ReviewErrorCodeName(ReviewErrorCode code) {
    switch (code) {
    case ReviewErrorCode::NoError:
        return "NoError";
    case ReviewErrorCode::ServiceUnavailable:
        return "ServiceUnavailable";
    case ReviewErrorCode::InvalidRequest:
        return "InvalidRequest";
    case ReviewErrorCode::InternalError:
        return "InternalError";
    }
    return "InternalError";
}

// What a successful request hands back: the flow to launch. Opaque to the game.
struct ReviewInfo {
    uint64_t id = 0;
};

struct ReviewRequestResult {
    ReviewErrorCode error = ReviewErrorCode::NoError;
    ReviewInfo info;
};

class Review {
public:
    virtual ~Review() = default;
    virtual void RequestReviewFlow(std::function<void(ReviewRequestResult)> done) = 0;
    // Completes once the flow is over: the player answered or dismissed it (or the store chose not to show
    // it).
    virtual void LaunchReviewFlow(ReviewInfo info, std::function<void(ReviewErrorCode)> done) = 0;
};

} // namespace vx::platform
