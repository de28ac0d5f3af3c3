// SPDX-License-Identifier: GPL-3.0-or-later
// Whole simulated games, as kubrano-sim games plays them, on one core: pieces per second of
// wall-clock time, without and with the invariant checks after every event.
// Run: build/bin/simulator_benchmark --benchmark_repetitions=5

#include <benchmark/benchmark.h>

#include <sstream>

#include "simulator.h"

namespace {

using namespace kubrano;

// One iteration plays ten games; every iteration plays other games (its own seed).
void BM_SimulatedGames(benchmark::State& bench) {
    const bool swiftfall = bench.range(0) != 0;
    const bool check = bench.range(1) != 0;
    std::uint32_t seed = 1;
    std::uint64_t pieces = 0;
    std::ostringstream report;
    for (auto _ : bench) {
        const tools::SimulationSummary s = tools::run_games({10, seed++, swiftfall, check}, report);
        pieces += s.pieces;
        if (s.invariant_violations) bench.SkipWithError("an invariant broke");
    }
    bench.counters["pieces_per_second"] =
        benchmark::Counter(static_cast<double>(pieces), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SimulatedGames)
    ->ArgNames({"swiftfall", "check"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
