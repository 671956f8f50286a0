#pragma once
// The local review service: answers as a store's in-app review would. A request completes after a short
// latency with a flow to launch; launching it shows a rating dialog (five stars and "not now") as an overlay
// above the game, and completes when the player answers or dismisses it. The game never learns the rating.
//
// What a rating does: the store keeps every rating (here: a line in the service log). Four or five stars also
// open the game's store page, where the player may write a review; one to three stars close the dialog with a
// short thank-you. "Not now", the back key and a press outside the card dismiss it without a rating.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/build_settings.h"
#include "platform/overlay.h"
#include "platform/review.h"
#include "platform/services.h"

namespace vx::platform {

class LocalReview final : public Review, public Pumped {
public:
    struct Options {
        double latencySeconds = 0.35; // from a request to its answer
        double thanksSeconds = 1.6;   // how long the thank-you stays before the dialog closes by itself
        std::string appName = "Vexilor";
        std::string webHost = BuildSettings().webHost; // the studio's site, where the store page is
    };

    explicit LocalReview(OverlayStack& overlays);
    LocalReview(OverlayStack& overlays, Options options);
    ~LocalReview() override;
    LocalReview(const LocalReview&) = delete;
    LocalReview& operator=(const LocalReview&) = delete;

    void RequestReviewFlow(std::function<void(ReviewRequestResult)> done) override;
    void LaunchReviewFlow(ReviewInfo info, std::function<void(ReviewErrorCode)> done) override;
    void Pump(double realSeconds) override;

    // The run whose device opens the store page and names the language; none: the defaults.
    void SetServices(const Services* run) { _run = run; }

    bool showing() const;
    // The game's page on the studio's store site, where four and five stars lead.
    std::string StorePageUrl() const;

private:
    const Services* _run = nullptr;
    class Dialog;
    friend class Dialog;
    struct Request {
        double due = 0;
        std::function<void(ReviewRequestResult)> done;
    };
    struct Finished {
        ReviewErrorCode error = ReviewErrorCode::NoError;
        std::function<void(ReviewErrorCode)> done;
    };
    void Rated(int stars);
    void Close();

    OverlayStack& _overlays;
    Options _options;
    double _now = 0;
    uint64_t _nextFlow = 1;
    std::vector<uint64_t> _issued; // flows handed out and not launched yet
    std::vector<Request> _requests;
    std::vector<Finished> _finished; // launches that completed, told on the next pump
    std::unique_ptr<Dialog> _dialog;
    std::vector<std::unique_ptr<Dialog>> _retired; // closed dialogs, freed at the next pump
    std::function<void(ReviewErrorCode)> _launchDone;
};

} // namespace vx::platform
