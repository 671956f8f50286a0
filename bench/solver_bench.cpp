// Deals a board the way a level does and proves it solvable, at the sizes the levels use: 3, 5, 7, 9 and 11
// filled rockets plus two empty ones. Every iteration is a new deal from one seeded sequence, so repetitions
// see the same boards.

#include "puzzle/board_solver.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

using Tubes = std::vector<std::vector<int>>;

// Four planets of each kind drawn one at a time from the pool into rockets 0 .. kinds - 1; a rocket that
// comes out complete goes back into the pool and is drawn again, and a deal left with only one kind for its
// last rocket starts over.
void Deal(int kinds, std::mt19937& rng, Tubes& rockets) {
    std::vector<int> pool;
    for (;;) {
        rockets.assign(static_cast<std::size_t>(kinds) + 2, {});
        pool.clear();
        for (int kind = 0; kind < kinds; ++kind)
            pool.insert(pool.end(), 4, kind);
        int t = 0;
        int redraws = 0;
        while (t < kinds && redraws < 8) {
            std::vector<int>& rocket = rockets[t];
            while (rocket.size() < 4) {
                const std::size_t at = std::uniform_int_distribution<std::size_t>(0, pool.size() - 1)(rng);
                rocket.push_back(pool[at]);
                pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(at));
            }
            if (rocket[0] == rocket[1] && rocket[1] == rocket[2] && rocket[2] == rocket[3]) {
                pool.insert(pool.end(), rocket.begin(), rocket.end());
                rocket.clear();
                ++redraws;
            } else {
                ++t;
                redraws = 0;
            }
        }
        if (t == kinds) return;
    }
}

void BM_DealAndSolve(benchmark::State& state) {
    const int kinds = static_cast<int>(state.range(0));
    std::mt19937 rng(20240601u + static_cast<unsigned>(kinds));
    Tubes rockets;
    std::size_t states = 0;
    std::size_t unsolved = 0;
    for (auto _ : state) {
        Deal(kinds, rng, rockets);
        vx::puzzle::SolverResult result = vx::puzzle::SolveBoard(vx::puzzle::Board(rockets));
        benchmark::DoNotOptimize(result);
        states += result.statesVisited;
        unsolved += result.solved ? 0 : 1;
    }
    state.counters["states"] =
        benchmark::Counter(static_cast<double>(states), benchmark::Counter::kAvgIterations);
    state.counters["unsolved"] =
        benchmark::Counter(static_cast<double>(unsolved), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DealAndSolve)
    ->Arg(3)
    ->Arg(5)
    ->Arg(7)
    ->Arg(9)
    ->Arg(11)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The same deals, one fixed set of 512 per size solved in turn: the solver's share of the cost alone.
void BM_SolveDealt(benchmark::State& state) {
    const int kinds = static_cast<int>(state.range(0));
    std::mt19937 rng(20240601u + static_cast<unsigned>(kinds));
    std::vector<vx::puzzle::Board> boards;
    for (int n = 0; n < 512; ++n) {
        Tubes b;
        Deal(kinds, rng, b);
        boards.emplace_back(std::move(b));
    }
    std::size_t i = 0;
    for (auto _ : state) {
        vx::puzzle::SolverResult result = vx::puzzle::SolveBoard(boards[i++ % boards.size()]);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_SolveDealt)
    ->Arg(3)
    ->Arg(11)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
