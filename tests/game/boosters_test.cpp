// The booster table: the bottom bar and the panels' offers are built from its rows, and each paid booster's
// request reports its own item and asks its own advertisement placement.

#include "game/boosters.h"

#include "ads/ad_manager.h"
#include "screens/stage_completed/stage_completed_panel.h"
#include "support/game_fixture.h"

namespace vx {
namespace {

using testing::GameFixture;

class Boosters : public GameFixture {
protected:
    // Puts the game where the booster is offered: a level in play, a lost level, or the stage-completed
    // panel showing that one bonus.
    void OfferIt(const BoosterRow& row) {
        PlayLevel(4);
        if (row.offer == Offer::LostPanel) {
            game()->secondsLeft = 1;
            Seconds(1.2);
            ASSERT_TRUE(Visible("endGamePanel"));
        } else if (row.offer == Offer::LevelBonus) {
            game()->WinAtOnce();
            Seconds(1.1);
            ASSERT_TRUE(Visible("stageCompletePanel"));
            for (const auto& offer : panel<StageCompletedPanel>()->giftButtons)
                offer->SetActive(offer.get() == game()->BoosterControl(row.id)->gameObject());
        }
    }
    bool PlacementShowing(RewardedAdTypes placement) {
        const auto& item = context().ads.get()->rewardedAds[placement];
        return item.rewardedAd && session_->ads()->IsShowing(item.rewardedAd.get());
    }
};

TEST_F(Boosters, EachPaidBoosterReportsItsItemAndAsksItsPlacement) {
    for (const BoosterRow& row : kBoosters) {
        if (!row.placement) continue;
        SCOPED_TRACE(row.control);
        OfferIt(row);
        ServiceLog::Clear();
        ASSERT_TRUE(Tap(row.control));
        EXPECT_TRUE(PlacementShowing(*row.placement));
        // The level number the controller has then: the next one's on the stage-completed panel.
        std::vector<std::string> want{std::string(row.spend) + "=" + std::to_string(game()->currentLevel)};
        if (row.spendTaken) want.push_back("isTaked=True");
        std::size_t reported = 0;
        for (const ServiceCall& c : ServiceLog::Calls())
            reported += c.service == "analytics" && c.name == "spend_virtual_currency" && c.args == want;
        EXPECT_EQ(reported, 1u);
        // Closed before its end: nothing is granted, and the offer is still there.
        ASSERT_TRUE(WatchAd(false));
        EXPECT_TRUE(Visible(row.control));
    }
}

TEST_F(Boosters, TheBottomBarHoldsTheTablesBarBoostersLeftToRight) {
    PlayLevel(2);
    const std::vector<const BoosterRow*> bar = BoostersOffered(Offer::BottomBar);
    ASSERT_GE(bar.size(), 4u); // restart, undo, extra time, extra rocket, and any booster added
    float x = -1e9f;
    for (const BoosterRow* row : bar) {
        SCOPED_TRACE(row->control);
        GameObject* o = scene().Find(row->control);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->transform().parent()->gameObject()->name(), "BoosterBar");
        EXPECT_GT(o->rect()->anchoredPosition().x, x);
        x = o->rect()->anchoredPosition().x;
        EXPECT_EQ(o->transform().Find("AdBadge") != nullptr, row->placement.has_value());
        EXPECT_EQ(game()->BoosterControl(row->id), o->GetComponent<Button>());
    }
    // A booster used up on its board greys out, badge and all, until the next board.
    ASSERT_TRUE(Tap("_addExtraTubeButton"));
    ASSERT_TRUE(WatchAd());
    Button* extra = game()->BoosterControl(BoosterId::ExtraRocket);
    EXPECT_FALSE(extra->enabled());
    EXPECT_FALSE(extra->transform().Find("AdBadge")->gameObject()->activeSelf());
    ASSERT_TRUE(Tap("RestartButton"));
    EXPECT_TRUE(extra->enabled());
    EXPECT_TRUE(extra->transform().Find("AdBadge")->gameObject()->activeSelf());
}

} // namespace
} // namespace vx
