// Building boards: the level table, the layouts, the deal and its invariants.

#include <algorithm>
#include <map>

#include "engine/random.h"
#include "puzzle/board_solver.h"
#include "support/game_fixture.h"

namespace vx {
namespace {

using testing::GameFixture;

// Adds nothing to the fixture but the suite's name. The model the tests compare with is a
// different class, written puzzle::Board throughout.
class Board : public GameFixture {};

TEST_F(Board, LevelTableSetsTubesKindsAndSeconds) {
    struct Row {
        int level, tubes, empty, seconds;
    };
    // Rows sit mostly at both ends of a band of levels, because the tube count is constant within
    // a band while the seconds change: 5 to 14 keep five tubes and go from 30 to 40 seconds.
    // Levels 0 and -4 must read as level 1.
    const Row rows[] = {{1, 3, 1, 30},    {2, 5, 2, 40},    {5, 5, 2, 30},   {14, 5, 2, 40},
                        {15, 7, 2, 45},   {29, 7, 2, 60},   {30, 9, 2, 60},  {44, 9, 2, 80},
                        {45, 11, 2, 75},  {59, 11, 2, 100}, {60, 13, 2, 90}, {61, 13, 2, 120},
                        {100, 13, 2, 90}, {0, 3, 1, 30},    {-4, 3, 1, 30}};
    Launch();
    for (const Row& r : rows) {
        SCOPED_TRACE("level " + std::to_string(r.level));
        // The row is read directly, with no board dealt, so these checks cover the table's numbers
        // alone.
        game()->currentLevel = r.level;
        game()->ReadLevelRow();
        EXPECT_EQ(game()->rocketsDealt, r.tubes);
        EXPECT_EQ(game()->emptyRockets, r.empty);
        EXPECT_EQ(game()->levelSeconds, r.seconds);
        EXPECT_EQ(game()->secondsLeft, r.seconds);
    }
    // Pending extra time adds 60 once, however many are pending, and is used up.
    game()->currentLevel = 2;
    // Level 2 has 40 seconds, so one addition gives 100, shown as 01:40. Adding once per pending
    // item would give 160, and using up only one would leave the counter at 1.
    game()->extraTimeNext = 2;
    game()->ReadLevelRow();
    EXPECT_EQ(game()->levelSeconds, 100);
    EXPECT_EQ(game()->extraTimeNext, 0);
    EXPECT_EQ(game()->timeText->text, "01:40");
}

TEST_F(Board, LayoutsPlaceRowsAndScales) {
    struct Layout {
        int level;
        std::vector<std::vector<float>> rows; // x of each tube per row
        float scale;
    };
    // Steps between neighbours: seven tubes from -1.9 to 1.9 have six gaps, and four tubes from
    // -1.7 to 1.7 have three.
    const float s13 = 3.8f / 6, s9 = 3.4f / 3;
    const Layout layouts[] = {
        {1, {{-1.5f, 0.1f, 1.7f}}, 1.0f},
        {2, {{-1.7f, 0, 1.7f}, {-1.7f, 1.7f}}, 0.9f},
        {15, {{-1.8f, -0.6f, 0.6f, 1.8f}, {-1.8f, 0, 1.8f}}, 0.9f},
        {30, {{-1.7f, -0.85f, 0, 0.85f, 1.7f}, {-1.7f, -1.7f + s9, -1.7f + 2 * s9, 1.7f}}, 0.9f},
        {45, {{-1.8f, -1.08f, -0.36f, 0.36f, 1.08f, 1.8f}, {-1.8f, -0.9f, 0, 0.9f, 1.8f}}, 0.8f},
        {60,
         {{-1.9f, -1.9f + s13, -1.9f + 2 * s13, 0, 1.9f - 2 * s13, 1.9f - s13, 1.9f},
          {-1.9f, -1.14f, -0.38f, 0.38f, 1.14f, 1.9f}},
         0.8f},
    };
    for (const Layout& l : layouts) {
        SCOPED_TRACE("level " + std::to_string(l.level));
        PlayLevel(l.level);
        // Runs on across the rows, so a tube's place and name count left to right along the top
        // row and then the lower one. On level 15 the lower row starts at Tube4.
        std::size_t i = 0;
        // Level 1's single row sits at 0.3; the other layouts start at 1.3 and put their second
        // row 3.3 lower, at -2.
        float y = l.level == 1 ? 0.3f : 1.3f;
        for (const auto& row : l.rows) {
            for (float x : row) {
                Rocket* t = rockets().inPlay()[i].get();
                ASSERT_NE(t, nullptr);
                EXPECT_EQ(t->gameObject()->name(), "Tube" + std::to_string(i));
                EXPECT_EQ(t->place, static_cast<int>(i));
                Vec3 p = t->transform().position();
                EXPECT_NEAR(p.x, x, 1e-4) << "tube " << i;
                EXPECT_NEAR(p.y, y, 1e-4) << "tube " << i;
                EXPECT_FLOAT_EQ(p.z, 1);
                EXPECT_FLOAT_EQ(t->transform().localScale().x, l.scale);
                ++i;
            }
            y -= 3.3f;
        }
        // The loops above visit only the expected tubes; this catches any extra one.
        EXPECT_EQ(i, rockets().inPlay().size());
        // The tubes that stay empty are the last ones made.
        int k = game()->rocketsDealt - game()->emptyRockets;
        // On level 1, k is 3 - 1 = 2: Tube0 and Tube1 hold four planets each and Tube2 none.
        for (std::size_t j = 0; j < rockets().inPlay().size(); ++j)
            EXPECT_EQ(rockets().inPlay()[j]->planets.size(), static_cast<int>(j) < k ? 4u : 0u);
    }
}

TEST_F(Board, LevelOneDealsTheFixedPattern) {
    PlayLevel(1);
    std::vector<int> t0 = Kinds("Tube0"), t1 = Kinds("Tube1");
    ASSERT_EQ(t0.size(), 4u);
    // The pattern is fixed but the two kinds are not assumed, so they are read from the first
    // tube. Across both tubes each kind appears four times, 3 + 1 and 1 + 3.
    int a = t0[0], b = t0[3];
    EXPECT_NE(a, b);
    EXPECT_EQ(t0, (std::vector<int>{a, a, a, b}));
    EXPECT_EQ(t1, (std::vector<int>{a, b, b, b}));
    EXPECT_TRUE(Kinds("Tube2").empty());
    EXPECT_EQ(game()->timeText->text, "00:30");
    EXPECT_EQ(game()->levelLabel->text, "LEVEL 1");
}

TEST_F(Board, DealsHoldFourBallsPerTubeNoneCompleteAndAreSolvable) {
    const int levels[] = {2, 15, 30, 45, 60};
    Launch();
    GameController* gc = game();
    for (int level : levels) {
        for (uint64_t seed = 1; seed <= 60; ++seed) {
            // Reseeded before GameStart, which draws the deal. The levels are all far below 7919,
            // so no two pairs of level and seed share a value: level 2 with seed 1 gives 7921.
            context().random.Seed(seed * 7919 + static_cast<uint64_t>(level));
            gc->currentLevel = level;
            gc->GameStart();
            Frames(1);
            std::map<int, int> perKind;
            int k = gc->rocketsDealt - gc->emptyRockets;
            for (int i = 0; i < k; ++i) {
                Rocket* t = rockets().inPlay()[static_cast<std::size_t>(i)].get();
                ASSERT_EQ(t->planets.size(), 4u) << "level " << level << " seed " << seed;
                EXPECT_FALSE(rockets().board().launched(i))
                    << "level " << level << " seed " << seed << " tube " << i;
                EXPECT_EQ(Kinds(t->gameObject()->name()), rockets().board().planets(i))
                    << "the scene shows the deal";
                // Bound by reference because the slot index below comes from subtracting the first
                // planet's address; a copy would have an unrelated address.
                for (const auto& b : t->planets) {
                    ++perKind[static_cast<int>(b->kind)];
                    // Each ball is a child of the slot it rests in.
                    EXPECT_EQ(b->transform().parent()->gameObject(),
                              t->slots[static_cast<std::size_t>(&b - &t->planets[0])].get());
                }
            }
            // As many kinds as filled tubes, four planets of each: level 30 fills 9 - 2 = 7 tubes
            // with 28 planets of 7 kinds.
            EXPECT_EQ(static_cast<int>(perKind.size()), k);
            for (auto [kind, n] : perKind)
                EXPECT_EQ(n, 4);
            EXPECT_TRUE(puzzle::IsSolvable(rockets().board())) << "level " << level << " seed " << seed;
            // Nothing from the previous deal may linger in this list, which would make it longer
            // than the board.
            EXPECT_EQ(rockets().planets().size(), static_cast<std::size_t>(4 * k));
        }
    }
    // The old boards are gone: one board's worth of tubes remains.
    EXPECT_EQ(scene().CountNamed("Tube0"), 1u);
}

TEST_F(Board, ADealTheCheckRefusesIsDealtAgainAndTheAcceptedOneIsPlayed) {
    Launch();
    GameController* gc = game();
    std::vector<std::vector<std::vector<int>>> checked;
    // Stands in for the solvability check and keeps a copy of each board offered. The copy is
    // stored before the count is compared, so the first two deals are refused and the third
    // accepted.
    rockets().solvable = [&](const puzzle::Board& board) {
        checked.push_back(board.rockets());
        return checked.size() == 3;
    };
    gc->currentLevel = 30;
    gc->GameStart();
    Frames(1);
    ASSERT_EQ(checked.size(), 3u);
    EXPECT_EQ(rockets().lastDealAttempts(), 3);
    EXPECT_NE(checked[0], checked[2]) << "dealt again, not the refused board once more";
    EXPECT_EQ(rockets().board().rockets(), checked[2]);

    // A check that refuses every deal: the generator stops after its last try and still deals a board to
    // play, every filled tube full and none complete.
    checked.clear();
    rockets().solvable = [&](const puzzle::Board& board) {
        checked.push_back(board.rockets());
        return false;
    };
    gc->GameStart();
    Frames(1);
    // The list was emptied first, so it counts this deal's tries alone. The last board tried is
    // the one played, although it too was refused.
    EXPECT_EQ(checked.size(), static_cast<std::size_t>(RocketBoard::kMaxDeals));
    EXPECT_EQ(rockets().board().rockets(), checked.back());
    for (int i = 0; i < gc->rocketsDealt - gc->emptyRockets; ++i) {
        Rocket* t = rockets().inPlay()[static_cast<std::size_t>(i)].get();
        ASSERT_EQ(t->planets.size(), 4u) << "tube " << i;
        EXPECT_FALSE(rockets().board().launched(i)) << "tube " << i;
    }
}

TEST_F(Board, TheLastTubeDealtCompleteStartsTheDealOver) {
    // With three kinds, roughly one deal in two hundred ends with only one kind left for the last tube; a
    // deal that loops there would never return. Many seeds of level 2 cover that case.
    Launch();
    GameController* gc = game();
    gc->currentLevel = 2;
    // At about one in two hundred, 2000 seeds should meet the case around ten times. Level 2 fills
    // 5 - 2 = 3 tubes, which is the bound of the inner loop.
    for (uint64_t seed = 1; seed <= 2000; ++seed) {
        context().random.Seed(seed);
        gc->GameStart();
        for (int i = 0; i < 3; ++i)
            ASSERT_FALSE(rockets().board().launched(i));
        if (seed % 100 == 0) Frames(1); // let destroyed boards go
    }
}

TEST_F(Board, ReskinningGivesEachRemainingKindOneLookFromTheNewSet) {
    PlayLevel(15);
    rockets().Reskin(3);
    // The list keeps the four planets of a kind side by side, so index / 4 is the look's number.
    // Level 15 has 20 planets in five groups; planet 6 is in group 1 and wears planet/3/1.
    for (std::size_t g = 0; g < rockets().planets().size() / 4; ++g)
        for (std::size_t i = 4 * g; i < 4 * g + 4; ++i)
            EXPECT_EQ(rockets().planets()[i]->GetSprite().key, "planet/3/" + std::to_string(g));
    // A skin id outside the list falls back to skin 0 with a log line, never reading past the list.
    Log::Clear();
    rockets().Reskin(42);
    EXPECT_TRUE(Log::Contains("planet skin 42"));
    EXPECT_EQ(rockets().planets()[0]->GetSprite().key, "planet/0/0");
}

TEST_F(Board, SameSeedSameBoard) {
    // Starts a new session for each seed instead of reseeding a running one, so whatever is drawn
    // between launch and deal must repeat too. The board is returned by value and outlives the
    // next launch.
    auto boardOf = [this](uint64_t seed) {
        Launch(seed);
        game()->currentLevel = 30;
        game()->GameStart();
        return rockets().board().rockets();
    };
    auto first = boardOf(99);
    EXPECT_EQ(boardOf(99), first);
    // Without this, a deal that ignored its seed would pass the line above.
    EXPECT_NE(boardOf(100), first);
}

} // namespace
} // namespace vx
