// Dealing, as a pure function of its request, its random numbers and its check, and the level table.

#include "puzzle/deal.h"
#include "puzzle/level_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <random>
#include <vector>

namespace vx::puzzle {
namespace {

// Offers kinds 0 to 13 to draw from, more than the 11 that the largest row of the level table asks
// for.
DealRequest Request(int rockets, int kinds) {
    DealRequest r;
    r.rockets = rockets;
    r.kinds = kinds;
    r.setKinds.resize(14);
    std::iota(r.setKinds.begin(), r.setKinds.end(), 0);
    return r;
}

// The range is half open: (0, 3) gives 0, 1 or 2, hence b - 1 for a distribution that includes
// both ends. b must be greater than a. The generator is captured by reference, so it must outlive
// the returned function, and its state carries over from call to call.
RandomRange Seeded(std::mt19937& rng) {
    return [&rng](int a, int b) { return std::uniform_int_distribution<int>(a, b - 1)(rng); };
}

TEST(Deal, EveryKindFourTimesNoRocketCompleteEmptiesLast) {
    for (const LevelRow& row : kLevelTable)
        for (unsigned seed = 1; seed <= 200; ++seed) {
            std::mt19937 rng(seed);
            const DealRequest request = Request(row.rockets, row.kinds);
            // No check is passed, so the layout is tested on deals that no solver has vetted.
            const Deal deal = DealBoard(request, Seeded(rng), nullptr);
            const Board board = BoardOf(request, deal);
            ASSERT_EQ(board.rocketCount(), row.rockets);
            std::map<int, int> perKind;
            for (int r = 0; r < board.rocketCount(); ++r) {
                // With 5 rockets and 3 kinds, rockets 0 to 2 hold four planets and rockets 3 and 4
                // are empty.
                EXPECT_EQ(board.planets(r).size(), r < row.kinds ? 4u : 0u) << "seed " << seed;
                EXPECT_FALSE(board.launched(r)) << "seed " << seed << " rocket " << r;
                for (int kind : board.planets(r))
                    ++perKind[kind];
            }
            EXPECT_EQ(static_cast<int>(perKind.size()), row.kinds);
            for (auto [kind, n] : perKind)
                EXPECT_EQ(n, 4) << "kind " << kind;
            EXPECT_EQ(deal.drawn.size(), static_cast<std::size_t>(row.kinds));
        }
}

TEST(Deal, ARefusedDealIsDealtAgainAndTheLastKeptUnproven) {
    std::mt19937 rng(7);
    const DealRequest request = Request(5, 3);
    std::vector<std::vector<std::vector<int>>> seen;
    // Refuses twice, then takes the third.
    const Deal taken = DealBoard(request, Seeded(rng), [&](const Board& b) {
        // The board is recorded before the count is tested, so the third call is the one that
        // returns true.
        seen.push_back(b.rockets());
        return seen.size() == 3;
    });
    EXPECT_EQ(taken.attempts, 3);
    EXPECT_TRUE(taken.proven);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(BoardOf(request, taken).rockets(), seen.back()) << "the deal kept is the one the check passed";

    // A check that refuses everything stops after maxDeals, keeping the last deal.
    DealRequest stubborn = request;
    stubborn.maxDeals = 5;
    int asked = 0;
    // The comma counts the call and then returns false.
    const Deal last = DealBoard(stubborn, Seeded(rng), [&](const Board&) { return ++asked, false; });
    EXPECT_EQ(asked, 5);
    EXPECT_EQ(last.attempts, 5);
    EXPECT_FALSE(last.proven);
    // Even an unproven deal is whole: 3 kinds of four planets make 12 slots.
    EXPECT_EQ(last.slots.size(), 12u);
}

TEST(Deal, TheSameNumbersDealTheSameBoard) {
    // Each call starts a new generator, so the seed is the one thing that can make two boards
    // differ.
    auto deal = [](unsigned seed) {
        std::mt19937 rng(seed);
        const DealRequest request = Request(9, 7);
        return BoardOf(request, DealBoard(request, Seeded(rng), nullptr)).rockets();
    };
    EXPECT_EQ(deal(42), deal(42));
    EXPECT_NE(deal(42), deal(43));
}

TEST(Deal, TheTeachingBoardCrossesTwoPlanetsAndNeedsNoCheck) {
    std::mt19937 rng(1);
    DealRequest request = Request(3, 2);
    request.teaching = true;
    // The check would refuse any board, so a count of zero shows that it was not consulted.
    int asked = 0;
    const Deal deal = DealBoard(request, Seeded(rng), [&](const Board&) { return ++asked, false; });
    EXPECT_EQ(asked, 0);
    const Board board = BoardOf(request, deal);
    // Which kinds are drawn depends on the random numbers, so the expected board is written in
    // terms of the drawn pair; their places are fixed.
    const int a = deal.drawn[0], b = deal.drawn[1];
    EXPECT_EQ(board.rockets(), (std::vector<std::vector<int>>{{a, a, a, b}, {a, b, b, b}, {}}));
}

TEST(LevelTable, RowsAndSeconds) {
    struct Case {
        int level, rockets, kinds, seconds;
    };
    // The levels sit on both sides of each change of row, such as 14 and 15 or 59 and 60. Levels
    // below 1 use the first row, yet their seconds can still change: -4 gives 30 and -5 gives 21.
    const Case cases[] = {{1, 3, 2, 30},   {2, 5, 3, 40},    {5, 5, 3, 30},    {14, 5, 3, 40},
                          {15, 7, 5, 45},  {29, 7, 5, 60},   {30, 9, 7, 60},   {44, 9, 7, 80},
                          {45, 11, 9, 75}, {59, 11, 9, 100}, {60, 13, 11, 90}, {61, 13, 11, 120},
                          {0, 3, 2, 30},   {-4, 3, 2, 30},   {-5, 3, 2, 21}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        EXPECT_EQ(LevelRowOf(c.level).rockets, c.rockets);
        EXPECT_EQ(LevelRowOf(c.level).kinds, c.kinds);
        EXPECT_EQ(LevelSeconds(c.level), c.seconds);
    }
    // The rows follow each other without a gap, and each leaves two rockets empty but the first.
    for (std::size_t i = 1; i < std::size(kLevelTable); ++i) {
        // Strictly rising last levels mean that no row is empty or hidden behind the one before
        // it.
        EXPECT_GT(kLevelTable[i].lastLevel, kLevelTable[i - 1].lastLevel);
        EXPECT_EQ(kLevelTable[i].rockets - kLevelTable[i].kinds, 2);
    }
}

} // namespace
} // namespace vx::puzzle
