// What the dead-end check costs after a move at 13 rockets: positions reached by random legal moves from
// level-60 deals, each judged by the solver as the game judges it, timed one by one. Prints the median and
// the worst of winnable and dead positions (docs/performance.md).
//
// Usage: dead_end_bench [DEALS] [MOVES_PER_DEAL]

#include "game/dead_end_watch.h"
#include "puzzle/board_solver.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <vector>

namespace {

using Tubes = std::vector<std::vector<int>>;
// The thread's own CPU time: on a busy machine a position must not be charged for the time it was not
// running.
double ThreadMicroseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

void Deal(int kinds, std::mt19937& rng, Tubes& rockets) {
    for (;;) {
        std::vector<int> pool;
        for (int kind = 0; kind < kinds; ++kind)
            pool.insert(pool.end(), 4, kind);
        std::shuffle(pool.begin(), pool.end(), rng);
        rockets.assign(static_cast<std::size_t>(kinds) + 2, {});
        bool complete = false;
        for (int t = 0; t < kinds; ++t) {
            rockets[t].assign(pool.begin() + 4 * t, pool.begin() + 4 * t + 4);
            complete = complete || std::all_of(rockets[t].begin(), rockets[t].end(),
                                               [&](int k) { return k == rockets[t][0]; });
        }
        if (!complete && vx::puzzle::IsSolvable(vx::puzzle::Board(rockets))) return;
    }
}

// A random legal move; a rocket it completes launches and takes no move again.
bool RandomMove(vx::puzzle::Board& board, std::mt19937& rng) {
    std::vector<vx::puzzle::Move> legal;
    for (int s = 0; s < board.rocketCount(); ++s)
        for (int t = 0; t < board.rocketCount(); ++t)
            if (board.CanMove({s, t})) legal.push_back({s, t});
    if (legal.empty()) return false;
    board.Apply(legal[std::uniform_int_distribution<std::size_t>(0, legal.size() - 1)(rng)]);
    return true;
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}

} // namespace

int main(int argc, char** argv) {
    const int deals = argc > 1 ? std::atoi(argv[1]) : 200;
    const int movesPerDeal = argc > 2 ? std::atoi(argv[2]) : 60;
    std::mt19937 rng(20261224u);
    std::vector<double> winnable, dead;
    int unknown = 0, mostSlices = 0, oneFrame = 0, judged = 0;
    std::size_t mostStates = 0;
    vx::puzzle::BoardSearch search;
    Tubes rockets;
    for (int d = 0; d < deals; ++d) {
        Deal(11, rng, rockets);
        vx::puzzle::Board board(rockets);
        for (int m = 0; m < movesPerDeal; ++m) {
            // As the game's watch does it: a slice of states a frame until the verdict is in.
            const double start = ThreadMicroseconds();
            search.Start(board, {vx::DeadEndWatch::kMaxStates});
            int slices = 1;
            while (!search.Run(vx::DeadEndWatch::kStatesPerFrame))
                ++slices;
            const double us = ThreadMicroseconds() - start;
            const vx::puzzle::SolverResult& r = search.result();
            mostSlices = std::max(mostSlices, slices);
            oneFrame += slices == 1 ? 1 : 0;
            ++judged;
            mostStates = std::max(mostStates, r.statesVisited);
            if (r.exhausted)
                ++unknown;
            else
                (r.solved ? winnable : dead).push_back(us);
            if (!RandomMove(board, rng)) break;
        }
    }
    auto line = [](const char* what, const std::vector<double>& v) {
        std::printf("%-9s %7zu positions: median %8.1f us, 99th %9.1f us, worst %9.1f us\n", what, v.size(),
                    Percentile(v, 0.5), Percentile(v, 0.99),
                    v.empty() ? 0 : *std::max_element(v.begin(), v.end()));
    };
    line("winnable", winnable);
    line("dead", dead);
    std::printf("undecided within the search limit: %d; most states %zu; most frames a verdict took: %d\n",
                unknown, mostStates, mostSlices);
    std::printf("judged within the frame of the move: %.2f %%\n", 100.0 * oneFrame / std::max(judged, 1));
    return 0;
}
