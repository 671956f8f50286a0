// The hint booster: the move it shows keeps the board winnable, on boards of every size and from positions
// that random moves reached; on a dead end it shows the notice and costs nothing; it goes with the next
// move or after five seconds.

#include "game/hint_guide.h"

#include <random>

#include "ads/ad_manager.h"
#include "puzzle/board_solver.h"
#include "support/game_fixture.h"

namespace vx {
namespace {

using testing::GameFixture;

class Hint : public GameFixture {
protected:
    HintGuide& guide() { return *game()->gameObject()->GetComponent<HintGuide>(); }
    std::string NameAt(int place) { return rockets().RocketAt(place)->gameObject()->name(); }
    bool Move(puzzle::Move m) { return Tap(NameAt(m.from)) && Tap(NameAt(m.to)); }
    std::size_t Spent() {
        std::size_t n = 0;
        for (const ServiceCall& c : ServiceLog::Calls())
            n += c.service == "analytics" && !c.args.empty() && c.args[0].rfind("item_name_hint=", 0) == 0;
        return n;
    }
    // The hint asked for and its advertisement watched to the end.
    bool AskAndWatch() { return Tap("HintButton") && WatchAd(); }
};

TEST_F(Hint, TheMoveShownKeepsTheBoardWinnable) {
    struct Case {
        int level;
        uint64_t seed;
        int randomMoves; // played before the hint, if the board stays winnable
    };
    const Case cases[] = {{1, 3, 0}, {3, 5, 2}, {12, 7, 3}, {30, 11, 4}, {45, 13, 5}, {60, 17, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        PlayLevel(c.level, c.seed);
        std::mt19937 pick(static_cast<unsigned>(c.seed));
        for (int i = 0; i < c.randomMoves; ++i) {
            std::vector<puzzle::Move> legal;
            const puzzle::Board& b = rockets().board();
            for (int f = 0; f < b.rocketCount(); ++f)
                for (int t = 0; t < b.rocketCount(); ++t)
                    if (b.CanMove({f, t})) legal.push_back({f, t});
            ASSERT_FALSE(legal.empty());
            puzzle::Board after = b;
            const puzzle::Move m = legal[pick() % legal.size()];
            after.Apply(m);
            if (!puzzle::IsSolvable(after)) continue; // a dead end is the next test's
            ASSERT_TRUE(Move(m));
        }
        Frames(1);
        ASSERT_TRUE(AskAndWatch());
        ASSERT_TRUE(guide().shown());
        EXPECT_TRUE(Visible("HintArrow"));
        EXPECT_TRUE(Visible("HintGlow"));
        puzzle::Board after = rockets().board();
        ASSERT_TRUE(after.CanMove(*guide().shown()));
        after.Apply(*guide().shown());
        EXPECT_TRUE(puzzle::IsSolvable(after));
        // The move played, the hint goes.
        ASSERT_TRUE(Move(*guide().shown()));
        Frames(1);
        EXPECT_FALSE(guide().shown());
        EXPECT_FALSE(Visible("HintArrow"));
    }
}

TEST_F(Hint, ADeadEndShowsItsNoticeAndCostsNothing) {
    // Level 30, seed 7: these two moves lead where no win is left (the dead-end script's board).
    PlayLevel(30, 7);
    ASSERT_TRUE(Tap("Tube2") && Tap("Tube8") && Tap("Tube1") && Tap("Tube7"));
    ServiceLog::Clear();
    ASSERT_TRUE(Tap("HintButton"));
    EXPECT_FALSE(session_->ads()->Showing());
    EXPECT_EQ(Spent(), 0u);
    EXPECT_TRUE(Visible("DeadEndNotice"));
    EXPECT_FALSE(Visible("HintArrow"));
}

TEST_F(Hint, ItShowsFiveSecondsAndAPressWhileItShowsCostsNothing) {
    PlayLevel(12, 7);
    ASSERT_TRUE(AskAndWatch());
    ASSERT_TRUE(guide().shown());
    Seconds(4);
    ServiceLog::Clear();
    ASSERT_TRUE(Tap("HintButton")); // the same position: five seconds more, no advertisement
    EXPECT_FALSE(session_->ads()->Showing());
    EXPECT_EQ(Spent(), 0u);
    Seconds(4.5);
    EXPECT_TRUE(Visible("HintArrow"));
    Seconds(1);
    EXPECT_FALSE(Visible("HintArrow"));
    EXPECT_FALSE(Visible("HintGlow"));
}

TEST_F(Hint, APlanetLiftedElsewhereGoesBackAndTheSourcesOwnLiftKeepsIt) {
    PlayLevel(12, 7); // the hint: Tube0 to Tube3
    ASSERT_TRUE(Tap("Tube1"));
    ASSERT_NE(rockets().Lifted(), nullptr);
    ASSERT_TRUE(AskAndWatch());
    ASSERT_TRUE(guide().shown());
    EXPECT_EQ(NameAt(guide().shown()->from), "Tube0");
    EXPECT_EQ(rockets().Lifted(), nullptr);
    // Lifted from the source itself, the lift's light replaces the hint's, and the arrow stays.
    ASSERT_TRUE(Tap("Tube0"));
    Frames(1);
    EXPECT_FALSE(Visible("HintGlow"));
    EXPECT_TRUE(Visible("LiftGlow"));
    EXPECT_TRUE(Visible("HintArrow"));
}

} // namespace
} // namespace vx
