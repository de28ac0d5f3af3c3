// SPDX-License-Identifier: GPL-3.0-or-later
// The rules' two hot paths: the fit test that every move, turn and search asks, and a lock that
// clears four rows and sends its attack.
// Run: build/bin/rules_benchmark --benchmark_repetitions=5

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "rules/chance.h"
#include "rules/field_text.h"
#include "rules/game_state.h"
#include "rules/locking.h"
#include "rules/piece_catalogue.h"
#include "rules/silent_output.h"

namespace {

using namespace kubrano;

void set_field(rules::side_rec& side, const std::vector<std::string>& bottom_rows) {
    std::string error;
    if (!rules::read_field_text(rules::field_text_from_bottom(bottom_rows), side, error)) {
        std::cerr << "benchmark field: " << error << '\n';
        std::exit(1);
    }
}

struct Query {
    int col, row, p;
};

// Every orientation at every box corner of a ragged mid-game field: fits, blocks by cells, by
// the wall and by the floor, in the proportions a search meets them.
void BM_Collides(benchmark::State& bench) {
    rules::side_rec side;
    set_field(side, {"....#.......", "#...##...#..", "##.###..##..", "######.###.#", "#.####.#####",
                     "####.#######", "###########.", ".###########"});
    std::vector<Query> queries;
    for (int p = 0; p < rules::orientation_count; ++p)
        for (int col = 0; col < rules::field_cols; ++col)
            for (int row = 0; row < rules::field_rows; ++row) queries.push_back({col, row, p});
    std::size_t i = 0;
    for (auto _ : bench) {
        const Query& q = queries[i];
        if (++i == queries.size()) i = 0;
        benchmark::DoNotOptimize(rules::collides(side, q.col, q.row, q.p));
    }
    bench.SetItemsProcessed(bench.iterations());
}
BENCHMARK(BM_Collides);

// The player's standing bar completes four rows; four rows with holes go to a computer field
// with a stack of its own. Each iteration starts from a copy of the same state, so the copy is
// measured on its own below.
rules::GameState four_row_lock_state() {
    rules::GameState state;
    set_field(state.player(), std::vector<std::string>(4, "###########."));
    set_field(state.computer(), {"....##......", "#.####..##.#", "###.#######.", "#########.##"});
    state.game_running = 1;
    rules::side_rec& p = state.player();
    p.piece = rules::standing_bar;
    p.col = 11;
    p.row = 18;
    p.piece_in_play = 1;
    rules::side_rec& c = state.computer();
    c.piece = 5;
    c.col = 5;
    c.row = 3;
    c.piece_in_play = 1;
    return state;
}

void BM_StateCopy(benchmark::State& bench) {
    const rules::GameState start = four_row_lock_state();
    rules::GameState state;
    for (auto _ : bench) {
        state = start;
        benchmark::DoNotOptimize(state);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_StateCopy);

void BM_LockFourRowsWithAttack(benchmark::State& bench) {
    const rules::GameState start = four_row_lock_state();
    rules::GameState state;
    rules::SilentOutput out;
    rules::Pcg32Random random(1);
    rules::RulesContext ctx{out, random};
    for (auto _ : bench) {
        state = start;
        rules::place_piece(state, rules::Side::player, rules::PlaceMode::lock, ctx);
        benchmark::DoNotOptimize(state);
        benchmark::ClobberMemory();
    }
    if (state.player().lines != 4 || state.attack_count != 1) bench.SkipWithError("not a four");
}
BENCHMARK(BM_LockFourRowsWithAttack);

}  // namespace

BENCHMARK_MAIN();
