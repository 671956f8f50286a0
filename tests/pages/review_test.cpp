// The review prompt: asked for at most once a run, in two awaited steps, and the local store's rating dialog
// above the game, answered with stars, with "not now" or with the back key.

#include <functional>
#include <string>
#include <vector>

#include "pages/review_controller.h"
#include "pages/web_view_controller.h"
#include "platform/local/local_review.h"
#include "platform/services.h"
#include "screens/page/page_panel.h"
#include "screens/settings/settings_panel.h"
#include "support/game_fixture.h"

namespace vx {
namespace {

using platform::ReviewErrorCode;

// A store whose answers the test gives.
class FakeReview final : public platform::Review {
public:
    void RequestReviewFlow(std::function<void(platform::ReviewRequestResult)> done) override {
        requests.push_back(std::move(done));
    }
    void LaunchReviewFlow(platform::ReviewInfo info, std::function<void(ReviewErrorCode)> done) override {
        launched.push_back(info.id);
        launches.push_back(std::move(done));
    }
    std::vector<std::function<void(platform::ReviewRequestResult)>> requests;
    std::vector<std::function<void(ReviewErrorCode)>> launches;
    std::vector<uint64_t> launched;
};

class ReviewPrompt : public testing::GameFixture {
protected:
    void TearDown() override {
        if (services().review == &fake_) services().review = nullptr;
        GameFixture::TearDown();
    }
    void UseFakeStore() { services().review = &fake_; }
    ReviewController* Controller() { return context().review.get(); }
    platform::OverlayStack& Overlays() { return *services().overlays; }

    // Presses a control of the overlays by name, as a player's finger would.
    bool TapOverlay(const std::string& name) {
        auto p = app::GameSession::OverlayPointOf(scene(), name);
        if (!p) return false;
        scene().input().Tap(*p);
        session_->Step();
        return true;
    }
    bool HasOverlayControl(const std::string& name) {
        return app::GameSession::OverlayPointOf(scene(), name).has_value();
    }
    std::size_t Opened(const std::string& prefix) {
        std::size_t n = 0;
        for (const ServiceCall& c : ServiceLog::Calls())
            if (c.service == "url" && c.name.rfind(prefix, 0) == 0) ++n;
        return n;
    }
    void ShowDialog() {
        ASSERT_TRUE(Controller());
        Controller()->Review();
        Seconds(0.5); // the store answers the request, then the dialog opens
        ASSERT_TRUE(HasOverlayControl("Star5"));
    }

    FakeReview fake_;
};

TEST_F(ReviewPrompt, IsRequestedOncePerRun) {
    Launch();
    UseFakeStore();
    Controller()->Review();
    Controller()->Review();
    Frames(2);
    EXPECT_EQ(fake_.requests.size(), 1u);
    EXPECT_EQ(ServiceLog::Count("review", "Review"), 1u);
    EXPECT_TRUE(Controller()->isShowedOnThisSection);

    // The next run may ask again.
    Launch();
    UseFakeStore();
    EXPECT_FALSE(Controller()->isShowedOnThisSection);
    Controller()->Review();
    Frames(1);
    EXPECT_EQ(fake_.requests.size(), 2u);
}

TEST_F(ReviewPrompt, AwaitsTheRequestThenTheLaunch) {
    Launch();
    UseFakeStore();
    Controller()->Review();
    Frames(3);
    ASSERT_EQ(fake_.requests.size(), 1u);
    EXPECT_TRUE(fake_.launches.empty()); // nothing is launched before the request completes

    platform::ReviewRequestResult ok;
    ok.info.id = 42;
    fake_.requests[0](ok);
    Frames(2);
    ASSERT_EQ(fake_.launched, std::vector<uint64_t>{42}); // launched with what the request returned

    Log::Clear();
    fake_.launches[0](ReviewErrorCode::InvalidRequest);
    Frames(2);
    EXPECT_EQ(Log::Count("review: InvalidRequest"), 1u);
}

TEST_F(ReviewPrompt, AFailedRequestEndsTheRoutineWithOneLogLine) {
    Launch();
    UseFakeStore();
    Log::Clear();
    Controller()->Review();
    Frames(1);
    ASSERT_EQ(fake_.requests.size(), 1u);
    platform::ReviewRequestResult failed;
    failed.error = ReviewErrorCode::ServiceUnavailable;
    fake_.requests[0](failed);
    Frames(3);
    EXPECT_TRUE(fake_.launches.empty());
    EXPECT_EQ(Log::Count("review: ServiceUnavailable"), 1u);
    // No retry in this run.
    Controller()->Review();
    Frames(2);
    EXPECT_EQ(fake_.requests.size(), 1u);

    // Without any review service the request ends with a line too.
    Launch();
    services().review = nullptr;
    Log::Clear();
    Controller()->Review();
    Frames(1);
    EXPECT_EQ(Log::Count("review: no review service"), 1u);
}

TEST_F(ReviewPrompt, TheWinThatReachesLevelFiveOpensTheDialog) {
    PlayLevel(4);
    game()->WinAtOnce();
    Seconds(1.0);
    EXPECT_FALSE(HasOverlayControl("Star5"));
    Seconds(1.5);
    EXPECT_TRUE(Visible("stageCompletePanel"));
    EXPECT_TRUE(HasOverlayControl("Star5"));
    EXPECT_TRUE(HasOverlayControl("NotNow"));
}

TEST_F(ReviewPrompt, HighRatingsOpenTheStorePageAndLowOnesSayThanks) {
    const std::string store = "https://vexilor.example/store/com.vexilor.game";
    for (int stars = 1; stars <= 5; ++stars) {
        Launch();
        auto* local = dynamic_cast<platform::LocalReview*>(services().review);
        ASSERT_NE(local, nullptr);
        EXPECT_EQ(local->StorePageUrl(), store);
        ShowDialog();
        ASSERT_TRUE(TapOverlay("Star" + std::to_string(stars)));
        Frames(2);
        ASSERT_EQ(ServiceLog::Count("review", "Rated"), 1u) << stars;
        if (stars >= 4) {
            EXPECT_EQ(Opened(store), 1u) << stars;
            EXPECT_TRUE(Overlays().empty()) << stars;
        } else {
            EXPECT_EQ(Opened(store), 0u) << stars;
            // The thank-you stays a moment, then goes by itself.
            EXPECT_TRUE(HasOverlayControl("Close")) << stars;
            EXPECT_FALSE(HasOverlayControl("Star1")) << stars;
            Seconds(2);
            EXPECT_TRUE(Overlays().empty()) << stars;
        }
    }
}

TEST_F(ReviewPrompt, NotNowAndTheBackKeyDismissWithoutARating) {
    Log::Clear();
    Launch();
    ShowDialog();
    ASSERT_TRUE(TapOverlay("NotNow"));
    Frames(1);
    EXPECT_TRUE(Overlays().empty());

    // The back key closes the dialog, not the page under it.
    Launch();
    panel<SettingsPanel>()->Open();
    panel<PagePanel>()->Open(PagePanel::Page::Privacy);
    Frames(2);
    ASSERT_TRUE(Visible("PagePanel"));
    ShowDialog();
    scene().input().backPressed = true;
    session_->Step();
    EXPECT_TRUE(Overlays().empty());
    EXPECT_TRUE(Visible("PagePanel"));
    scene().input().backPressed = true;
    session_->Step();
    EXPECT_FALSE(Visible("PagePanel"));

    EXPECT_EQ(ServiceLog::Count("review", "Rated"), 0u);
    EXPECT_EQ(Opened("https://"), 0u);
    EXPECT_FALSE(Log::Contains("review: "));
}

TEST_F(ReviewPrompt, TheGameGetsNoPressWhileTheDialogIsUp) {
    Launch();
    ShowDialog();
    ASSERT_TRUE(Visible("firstScreen"));
    // A press beside the card dismisses the dialog and nothing else.
    ASSERT_TRUE(Tap("FirstScreenSettingsButton"));
    Frames(1);
    EXPECT_TRUE(Overlays().empty());
    EXPECT_FALSE(Visible("settingsMenu"));
    EXPECT_EQ(ServiceLog::Count("review", "Rated"), 0u);

    // A press on the card between its controls neither dismisses it nor reaches what lies under it (in the
    // next run: this one has asked already).
    Launch();
    ShowDialog();
    platform::OverlayCanvas canvas =
        platform::OverlayCanvas::ForScreen(scene().screen().width, scene().screen().height);
    float x = 0, y = 0;
    canvas.ToScreen(canvas.view.width / 2 + 400, canvas.view.height / 2 + 300, x,
                    y); // the card's lower right
    scene().input().Tap({x, y});
    session_->Step();
    EXPECT_TRUE(HasOverlayControl("Star5"));
    // The play button lies under the card (under its not-now button on this phone, which takes the press):
    // the game does not start.
    ASSERT_TRUE(Tap("GameStartButton"));
    EXPECT_TRUE(Visible("firstScreen"));
}

} // namespace
} // namespace vx
