#include "puzzle/board_solver.h"

#include "platform/log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace vx::puzzle {
namespace {

using Tubes = std::vector<std::vector<int>>;

bool IsComplete(const std::vector<int>& tube, int capacity) {
    return static_cast<int>(tube.size()) == capacity &&
           std::all_of(tube.begin(), tube.end(), [&](int kind) { return kind == tube.front(); });
}

// Replays `moves` on the board they were found for, as the game plays them.
testing::AssertionResult ReplaysToSolved(const Tubes& tubes, const std::vector<Move>& moves,
                                         int capacity = 4) {
    Board board(tubes, capacity);
    for (std::size_t i = 0; i < moves.size(); ++i)
        if (!board.Apply(moves[i]).landed)
            return testing::AssertionFailure()
                   << "move " << i << " (" << moves[i].from << " -> " << moves[i].to << ") is illegal";
    if (!board.Solved()) return testing::AssertionFailure() << "planets left in play after the last move";
    return testing::AssertionSuccess();
}

// Breadth-first search over every legal move with no cut at all: the yardstick for the solver's pruning.
bool ReferenceSolvable(const Tubes& start, int capacity = 4) {
    const auto solved = [](const Tubes& s) {
        return std::all_of(s.begin(), s.end(), [](const std::vector<int>& t) { return t.empty(); });
    };
    Tubes first;
    for (const std::vector<int>& t : start)
        if (!IsComplete(t, capacity)) first.push_back(t);
    if (solved(first)) return true;
    std::sort(first.begin(), first.end());
    std::set<Tubes> seen{first};
    std::deque<Tubes> queue{first};
    while (!queue.empty()) {
        const Tubes s = std::move(queue.front());
        queue.pop_front();
        for (std::size_t a = 0; a < s.size(); ++a) {
            for (std::size_t b = 0; b < s.size(); ++b) {
                if (a == b || s[a].empty() || static_cast<int>(s[b].size()) >= capacity) continue;
                if (!s[b].empty() && s[b].back() != s[a].back()) continue;
                Tubes next = s;
                next[b].push_back(next[a].back());
                next[a].pop_back();
                if (IsComplete(next[b], capacity)) next.erase(next.begin() + static_cast<std::ptrdiff_t>(b));
                if (solved(next)) return true;
                std::sort(next.begin(), next.end());
                if (seen.insert(next).second) queue.push_back(std::move(next));
            }
        }
    }
    return false;
}

// Four balls of each of `kinds` kinds shuffled into `kinds` tubes, then `empties` empty tubes.
Tubes Deal(int kinds, int empties, std::mt19937& rng) {
    std::vector<int> balls;
    for (int kind = 0; kind < kinds; ++kind)
        balls.insert(balls.end(), 4, kind);
    std::shuffle(balls.begin(), balls.end(), rng);
    Tubes tubes(static_cast<std::size_t>(kinds + empties));
    for (int t = 0; t < kinds; ++t)
        tubes[t].assign(balls.begin() + 4 * t, balls.begin() + 4 * t + 4);
    return tubes;
}

// A board part-way through play: `steps` random legal moves from a deal. Completed tubes stay where they are,
// which the solver must read as launched.
Tubes Wander(const Tubes& tubes, int steps, std::mt19937& rng) {
    Board board(tubes);
    for (int i = 0; i < steps; ++i) {
        std::vector<Move> legal;
        for (int a = 0; a < board.rocketCount(); ++a)
            for (int b = 0; b < board.rocketCount(); ++b)
                if (board.CanMove({a, b})) legal.push_back({a, b});
        if (legal.empty()) break;
        board.Apply(legal[std::uniform_int_distribution<std::size_t>(0, legal.size() - 1)(rng)]);
    }
    return board.rockets();
}

struct BoardCase {
    const char* name;
    Tubes tubes;
    int capacity;
    bool solvable;
};

class HandMadeBoards : public testing::TestWithParam<BoardCase> {};

TEST_P(HandMadeBoards, SolverAnswersAndItsMovesReplay) {
    const BoardCase& c = GetParam();
    ASSERT_EQ(ReferenceSolvable(c.tubes, c.capacity), c.solvable) << "the table itself is wrong";
    const SolverResult r = SolveBoard(Board(c.tubes, c.capacity));
    EXPECT_FALSE(r.invalid);
    EXPECT_FALSE(r.exhausted);
    EXPECT_EQ(r.solved, c.solvable);
    EXPECT_EQ(IsSolvable(Board(c.tubes, c.capacity)), c.solvable);
    if (r.solved) {
        EXPECT_TRUE(ReplaysToSolved(c.tubes, r.moves, c.capacity));
    } else {
        EXPECT_TRUE(r.moves.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    BoardSolver, HandMadeBoards,
    testing::Values(
        BoardCase{"NoTubes", {}, 4, true},
        BoardCase{"OnlyCompleteTubes", {{0, 0, 0, 0}, {}, {5, 5, 5, 5}}, 4, true},
        BoardCase{"OneMoveFromDone", {{2, 2, 2}, {2}}, 4, true},
        BoardCase{"FirstLevelPattern", {{0, 0, 0, 1}, {0, 1, 1, 1}, {}}, 4, true},
        BoardCase{"CrossedFullTubesNoRoom", {{0, 1, 0, 1}, {1, 0, 1, 0}}, 4, false},
        BoardCase{"CrossedFullTubesOneEmpty", {{0, 1, 0, 1}, {1, 0, 1, 0}, {}}, 4, true},
        BoardCase{"StuckWithOneEmpty", {{2, 2, 1, 0}, {2, 1, 1, 0}, {2, 0, 1, 0}, {}}, 4, false},
        BoardCase{"FreedByAnExtraTube", {{2, 2, 1, 0}, {2, 1, 1, 0}, {2, 0, 1, 0}, {}, {}}, 4, true},
        BoardCase{"KindShortOfATube", {{0, 0, 0}, {1, 1, 1, 1}, {}}, 4, false},
        BoardCase{"CompleteTubeTakesNoBall", {{3, 3, 3, 3}, {1, 2, 1, 2}, {2, 1, 2, 1}, {}, {}}, 4, true},
        BoardCase{"PartlyFilledNoEmpty", {{0, 0, 1}, {1, 1, 0}, {0, 1}}, 4, true},
        BoardCase{"TwoTubesOfOneKind", {{0, 0, 1, 0}, {1, 0, 0, 1}, {0, 1, 0, 0}, {}}, 4, true},
        BoardCase{"CapacityThree", {{0, 1, 2}, {2, 0, 1}, {1, 2, 0}, {}}, 3, true},
        BoardCase{"CapacityOne", {{4}, {7}, {}}, 1, true},
        BoardCase{"ExtraTubeBooster", {{0, 1, 2, 0}, {2, 1, 0, 1}, {1, 2, 0, 2}, {}, {}, {}}, 4, true}),
    [](const testing::TestParamInfo<BoardCase>& param) { return std::string(param.param.name); });

TEST(BoardSolver, SolvedBoardNeedsNoSearch) {
    const SolverResult r = SolveBoard(Board({{6, 6, 6, 6}, {}, {}}));
    EXPECT_TRUE(r.solved);
    EXPECT_TRUE(r.moves.empty());
    EXPECT_EQ(r.statesVisited, 0u);
}

// Deals of every size the levels use. Every solution must replay, and on the sizes an exhaustive search can
// still check, every "unsolvable" must be true.
TEST(BoardSolver, RandomDealsReplayOrAreTrulyUnsolvable) {
    for (unsigned seed = 1; seed <= 500; ++seed) {
        std::mt19937 rng(seed);
        const int kinds = 2 + static_cast<int>(seed % 10);
        const Tubes tubes = Deal(kinds, 2, rng);
        const SolverResult r = SolveBoard(Board(tubes));
        ASSERT_FALSE(r.exhausted) << "seed " << seed;
        if (r.solved) {
            EXPECT_TRUE(ReplaysToSolved(tubes, r.moves)) << "seed " << seed;
        } else if (kinds <= 5) {
            EXPECT_FALSE(ReferenceSolvable(tubes)) << "seed " << seed;
        }
    }
}

// Any `groups` tubes' worth of balls over `kinds` <= groups kinds (so a kind may fill two tubes), dropped at
// random into `tubeCount` >= groups tubes of `capacity`.
Tubes Scatter(int capacity, int groups, int kinds, int tubeCount, std::mt19937& rng) {
    std::vector<int> balls;
    for (int g = 0; g < groups; ++g)
        balls.insert(balls.end(), static_cast<std::size_t>(capacity), g % kinds);
    std::shuffle(balls.begin(), balls.end(), rng);
    Tubes tubes(static_cast<std::size_t>(tubeCount));
    std::uniform_int_distribution<std::size_t> pick(0, tubes.size() - 1);
    for (int ball : balls) {
        std::size_t t = pick(rng);
        while (static_cast<int>(tubes[t].size()) >= capacity)
            t = pick(rng);
        tubes[t].push_back(ball);
    }
    return tubes;
}

// Small boards, many of them tight: game deals with one or two empty tubes, part-played, and scattered boards
// of other capacities. On every one the solver must agree with the exhaustive search, which proves that its
// cuts lose no solution.
TEST(BoardSolver, PruningIsExactAgainstExhaustiveSearch) {
    int solvable = 0;
    int unsolvable = 0;
    for (unsigned seed = 1; seed <= 800; ++seed) {
        std::mt19937 rng(seed);
        int capacity = 4;
        Tubes tubes;
        if (seed % 2 == 0) {
            const int kinds = 2 + static_cast<int>(seed / 2 % 4);
            tubes = Wander(Deal(kinds, seed % 3 == 0 ? 2 : 1, rng), static_cast<int>(seed % 5) * 4, rng);
        } else {
            capacity = 2 + static_cast<int>(seed / 2 % 3);
            const int groups = 2 + static_cast<int>(rng() % 4);
            const int kinds = 1 + static_cast<int>(rng() % static_cast<unsigned>(groups));
            tubes = Scatter(capacity, groups, kinds, groups + static_cast<int>(rng() % 3), rng);
        }
        const bool expected = ReferenceSolvable(tubes, capacity);
        const SolverResult r = SolveBoard(Board(tubes, capacity));
        ASSERT_FALSE(r.exhausted) << "seed " << seed;
        ASSERT_EQ(r.solved, expected) << "seed " << seed;
        if (r.solved) {
            EXPECT_TRUE(ReplaysToSolved(tubes, r.moves, capacity)) << "seed " << seed;
        }
        (expected ? solvable : unsolvable) += 1;
    }
    // Both answers must be well represented, or the comparison proves little.
    EXPECT_GT(solvable, 100);
    EXPECT_GT(unsolvable, 100);
}

TEST(BoardSolver, StateLimitStopsWithoutClaimingUnsolvable) {
    // Needs far more than 20 states; solvable with the default limit.
    std::mt19937 rng(2024);
    Tubes tubes;
    SolverResult full;
    do {
        tubes = Deal(11, 2, rng);
        full = SolveBoard(Board(tubes));
    } while (!full.solved || full.statesVisited < 200);

    const SolverResult limited = SolveBoard(Board(tubes), SolverLimits{20});
    EXPECT_TRUE(limited.exhausted);
    EXPECT_FALSE(limited.solved);
    EXPECT_EQ(limited.statesVisited, 20u);
    EXPECT_TRUE(limited.moves.empty());
    EXPECT_FALSE(IsSolvable(Board(tubes), SolverLimits{20}));

    // A cut-off search leaves nothing behind that changes the next answer.
    const SolverResult again = SolveBoard(Board(tubes));
    EXPECT_TRUE(again.solved);
    EXPECT_EQ(again.statesVisited, full.statesVisited);
}

TEST(BoardSolver, ThreadsSolveIndependently) {
    std::vector<Tubes> boards;
    std::mt19937 rng(99);
    for (int i = 0; i < 40; ++i)
        boards.push_back(Deal(9, 2, rng));
    std::vector<std::size_t> expected;
    for (const Tubes& b : boards)
        expected.push_back(SolveBoard(Board(b)).statesVisited);

    std::vector<std::vector<std::size_t>> got(4);
    std::vector<std::thread> threads;
    for (auto& out : got)
        threads.emplace_back([&boards, &out] {
            for (const Tubes& b : boards)
                out.push_back(SolveBoard(Board(b)).statesVisited);
        });
    for (std::thread& t : threads)
        t.join();
    for (const auto& out : got)
        EXPECT_EQ(out, expected);
}

struct BadBoard {
    const char* name;
    Tubes tubes;
    int capacity;
};

class BadBoards : public testing::TestWithParam<BadBoard> {};

TEST_P(BadBoards, AreRejectedWithALogLine) {
    Log::Clear();
    const SolverResult r = SolveBoard(Board(GetParam().tubes, GetParam().capacity));
    EXPECT_TRUE(r.invalid);
    EXPECT_FALSE(r.solved);
    EXPECT_FALSE(r.exhausted);
    EXPECT_TRUE(r.moves.empty());
    EXPECT_TRUE(Log::Contains("board solver"));
}

INSTANTIATE_TEST_SUITE_P(BoardSolver, BadBoards,
                         testing::Values(BadBoard{"ZeroCapacity", {{0}, {}}, 0},
                                         BadBoard{"CapacityTooLarge", {{0, 0, 0, 0, 0}, {}}, 5},
                                         BadBoard{"TooManyTubes", Tubes(kSolverMaxTubes + 1), 4},
                                         BadBoard{"NegativeKind", {{-1, -1, -1, -1}}, 4},
                                         BadBoard{"KindOutOfRange", {{kSolverKindCount}, {}}, 4},
                                         BadBoard{"OverfullTube", {{1, 1, 1, 1, 1}, {}}, 4}),
                         [](const testing::TestParamInfo<BadBoard>& param) {
                             return std::string(param.param.name);
                         });

} // namespace
} // namespace vx::puzzle
