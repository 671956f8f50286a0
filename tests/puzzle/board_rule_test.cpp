// The board's one rule: where a planet may land, what a launch does, and what undo may take back.

#include "puzzle/board.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vx::puzzle {
namespace {

using Rockets = std::vector<std::vector<int>>;

struct MoveCase {
    const char* name;
    Move move;
    bool legal;
    Rockets after; // when legal
};

class Moves : public testing::TestWithParam<MoveCase> {};

// Rocket 4 is complete from the start, so launched.
const Rockets kStart = {{0, 1}, {1}, {0}, {}, {0, 0, 0, 0}, {2, 1, 1, 1}};

TEST_P(Moves, FollowTheLandingRule) {
    const MoveCase& c = GetParam();
    Board board(kStart);
    EXPECT_EQ(board.CanMove(c.move), c.legal);
    const MoveResult r = board.Apply(c.move);
    EXPECT_EQ(r.landed, c.legal);
    EXPECT_FALSE(r.launched);
    EXPECT_EQ(board.rockets(), c.legal ? c.after : kStart);
    EXPECT_EQ(board.history().size(), c.legal ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Board, Moves,
    testing::Values(MoveCase{"OntoOwnKind", {0, 1}, true, {{0}, {1, 1}, {0}, {}, {0, 0, 0, 0}, {2, 1, 1, 1}}},
                    MoveCase{"IntoEmpty", {0, 3}, true, {{0}, {1}, {0}, {1}, {0, 0, 0, 0}, {2, 1, 1, 1}}},
                    MoveCase{"OntoAnotherKind", {0, 2}, false, {}},
                    MoveCase{"AFifthPlanet", {1, 5}, false, {}}, MoveCase{"FromEmpty", {3, 0}, false, {}},
                    MoveCase{"OntoItself", {0, 0}, false, {}}, MoveCase{"FromALaunched", {4, 3}, false, {}},
                    MoveCase{"OntoALaunched", {2, 4}, false, {}}, MoveCase{"FromOutside", {6, 0}, false, {}},
                    MoveCase{"ToOutside", {0, -1}, false, {}}),
    [](const testing::TestParamInfo<MoveCase>& param) { return std::string(param.param.name); });

TEST(Board, AFourthPlanetOfOneKindLaunchesItsRocket) {
    Board board({{2, 2, 2}, {1, 2}, {}});
    EXPECT_FALSE(board.Launches({1, 2}));
    ASSERT_TRUE(board.Launches({1, 0}));
    const MoveResult r = board.Apply({1, 0});
    EXPECT_TRUE(r.landed);
    EXPECT_TRUE(r.launched);
    EXPECT_TRUE(board.launched(0));
    EXPECT_EQ(board.launchedCount(), 1);
    EXPECT_EQ(board.planets(0), (std::vector<int>{2, 2, 2, 2})); // it keeps its planets as it flies
    // A launched rocket takes no planet and gives none.
    EXPECT_FALSE(board.CanMove({1, 0}));
    EXPECT_FALSE(board.CanMove({0, 2}));
    EXPECT_FALSE(board.Solved());
    board.Apply({1, 2});
    EXPECT_TRUE(board.history().back().move == (Move{1, 2}));
    EXPECT_FALSE(board.Solved()); // one planet of kind 1 is still in play
}

TEST(Board, UndoTakesPlainMovesBackAndStopsAtALaunch) {
    Board board({{0, 1, 1, 1}, {1}, {0, 0, 0}, {}});
    EXPECT_FALSE(board.Undo());                // nothing played yet
    board.Apply({1, 3});                       // 1 into the empty rocket
    ASSERT_TRUE(board.Apply({0, 3}).landed);   // 1 onto 1
    ASSERT_TRUE(board.Apply({0, 3}).landed);   // 1 1 1
    ASSERT_TRUE(board.Apply({0, 3}).launched); // 1 1 1 1: launches
    ASSERT_TRUE(board.Apply({0, 2}).launched); // 0 onto 0 0 0: launches too
    EXPECT_TRUE(board.Solved());
    // The last move launched a rocket: nothing is taken back, and nothing changes.
    const Rockets before = board.rockets();
    EXPECT_FALSE(board.Undo());
    EXPECT_EQ(board.rockets(), before);
    EXPECT_EQ(board.history().size(), 5u);

    // Plain moves after a launch come back one by one, up to the launch and no further.
    Board again({{0, 1}, {1, 1, 1}, {}, {}});
    again.Apply({0, 1}); // launches rocket 1
    again.Apply({0, 2});
    ASSERT_EQ(again.history().size(), 2u);
    EXPECT_EQ(again.Undo(), (Move{0, 2}));
    EXPECT_EQ(again.rockets(), (Rockets{{0}, {1, 1, 1, 1}, {}, {}}));
    EXPECT_FALSE(again.Undo());
    EXPECT_TRUE(again.launched(1));
}

TEST(Board, AnAddedRocketTakesPlanetsAtTheEnd) {
    Board board({{0, 1, 0, 1}, {1, 0, 1, 0}});
    EXPECT_FALSE(board.CanMove({0, 1}));
    EXPECT_EQ(board.AddRocket(), 2);
    EXPECT_TRUE(board.CanMove({0, 2}));
    EXPECT_FALSE(board.launched(2));
}

} // namespace
} // namespace vx::puzzle
