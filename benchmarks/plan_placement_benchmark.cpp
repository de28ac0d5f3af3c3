// SPDX-License-Identifier: GPL-3.0-or-later
// Time of one placement search on realistic mid-game fields, for every kind of piece: Normal's
// ranked rules, and Hard's search with its look-ahead.
// Run: build/bin/plan_placement_benchmark --benchmark_repetitions=5

#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "computer/computer_plan.h"
#include "computer/hard_search.h"
#include "computer/placement_search.h"
#include "rules/field_text.h"
#include "rules/game_state.h"
#include "rules/piece_catalogue.h"
#include "rules/silent_output.h"

namespace {

using namespace kubrano;

// Fields as they come up in play: a low ragged stack, a stack with a deep well, a bumpy middle
// stack with covered holes, a high stack near the top, a stack whose well is surrounded by high
// columns (the line-fill pre-pass runs), and an attack-raised field with one hole per row.
const std::vector<std::vector<std::string>> field_rows = {
    {"......#.....", "#.....##...#", "##.####.#.##", "#####.######", "###.########"},
    {"##......##.#", "###.#..###.#", "#########..#", "#########.##", "#########.##", "####.####.##",
     "#########.##"},
    {"....#.......", "#...##...#..", "##.###..##..", "######.###.#", "#.####.#####", "####.#######",
     "###########.", ".###########", "#####.######", "##.#########"},
    {"......#.....", ".....##.....", "#....###....", "##...####...", "###.#####..#", "###.######.#",
     "####.#####.#", "#.########.#", "##########..", "###.#######.", "##.#########", "#####.#####.",
     "#.##########", "###.########", "########.###", "#####.######"},
    {"##.......###", "###..#..####", "####.##.####", "#######.####", "#######.####", "#####.#.####",
     "#######.####", "###.###.####", "#######.####", ".######.####"},
    {"##.#########", "#########.##", "####.#######", ".###########"},
};

struct Case {
    rules::GameState state;
};

std::vector<Case> build_cases() {
    // One entered orientation per kind, with a few next pieces, the bar among them.
    const std::array<int, 7> pieces{0, 1, 3, 5, 9, 13, 17};
    const std::array<int, 3> nexts{4, 11, 17};
    std::vector<Case> cases;
    for (const auto& rows : field_rows) {
        for (int p : pieces) {
            for (int n : nexts) {
                Case c;
                std::string error;
                if (!rules::read_field_text(rules::field_text_from_bottom(rows), c.state.computer(),
                                            error)) {
                    std::cerr << "benchmark field: " << error << '\n';
                    std::exit(1);
                }
                auto& side = c.state.computer();
                side.piece = static_cast<std::uint8_t>(p);
                side.next_piece = static_cast<std::uint8_t>(n);
                side.col = rules::entry_col;
                side.row = rules::entry_row;
                side.piece_in_play = 1;
                cases.push_back(c);
            }
        }
    }
    return cases;
}

// One plan per iteration, cycling through the cases, each planned as the game clock plans a
// piece that has just entered.
void plan_in_turn(benchmark::State& bench, std::vector<Case>& cases) {
    rules::SilentOutput out;
    computer::computer_plan plan;
    std::size_t i = 0;
    for (auto _ : bench) {
        Case& c = cases[i];
        if (++i == cases.size()) i = 0;
        computer::reset_plan_for_entry(plan);
        plan.plan_started = 1;
        computer::plan_placement(c.state, plan, out);
        benchmark::DoNotOptimize(plan);
    }
}

// One plan per iteration, cycling through every field and piece: the time shown is the mean
// time of one plan over the set.
void BM_PlanPlacement(benchmark::State& bench) {
    std::vector<Case> cases = build_cases();
    plan_in_turn(bench, cases);
    bench.SetItemsProcessed(bench.iterations());
}
BENCHMARK(BM_PlanPlacement);

// The same, one field at a time.
void BM_PlanPlacementPerField(benchmark::State& bench) {
    std::vector<Case> all = build_cases();
    const std::size_t per_field = all.size() / field_rows.size();
    const auto first = static_cast<std::size_t>(bench.range(0)) * per_field;
    std::vector<Case> cases(all.begin() + static_cast<std::ptrdiff_t>(first),
                            all.begin() + static_cast<std::ptrdiff_t>(first + per_field));
    plan_in_turn(bench, cases);
}
BENCHMARK(BM_PlanPlacementPerField)->DenseRange(0, 5);

// Hard's search as the game makes it at level 0: the move timer acts within two game clock rows.
constexpr int hard_fall_rows = 2;

void hard_in_turn(benchmark::State& bench, const std::vector<Case>& cases) {
    std::size_t i = 0;
    for (auto _ : bench) {
        const Case& c = cases[i];
        if (++i == cases.size()) i = 0;
        auto placement = computer::best_hard_placement(
            c.state.side(rules::Side::computer), computer::tuned_hard_weights, hard_fall_rows);
        benchmark::DoNotOptimize(placement);
    }
}

// One Hard plan (every reachable placement, the best of them again with each placement of the
// next piece) per iteration, cycling through every field and piece.
void BM_HardPlan(benchmark::State& bench) {
    const std::vector<Case> cases = build_cases();
    hard_in_turn(bench, cases);
    bench.SetItemsProcessed(bench.iterations());
}
BENCHMARK(BM_HardPlan);

void BM_HardPlanPerField(benchmark::State& bench) {
    const std::vector<Case> all = build_cases();
    const std::size_t per_field = all.size() / field_rows.size();
    const auto first = static_cast<std::size_t>(bench.range(0)) * per_field;
    const std::vector<Case> cases(all.begin() + static_cast<std::ptrdiff_t>(first),
                                  all.begin() + static_cast<std::ptrdiff_t>(first + per_field));
    hard_in_turn(bench, cases);
}
BENCHMARK(BM_HardPlanPerField)->DenseRange(0, 5);

}  // namespace

BENCHMARK_MAIN();
