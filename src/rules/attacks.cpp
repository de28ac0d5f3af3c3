// SPDX-License-Identifier: GPL-3.0-or-later
#include "attacks.h"

#include <algorithm>

#include "piece_catalogue.h"

namespace kubrano::rules {

namespace {

// 2 rows send 1, 3 send 2, 4 send 4; a split clear sends its carried total on its last row.
int attack_rows(int n, int carried) {
    if (n <= 1 && carried <= 1) return 0;
    int k = n == 1 ? carried : n;
    if (k < 4) --k;
    return k;
}

// The new rows would reach the falling piece: it is lifted by the whole attack. Only the column
// of the piece's lowest cell is looked at.
void lift_falling_piece(side_rec& victim, int k) {
    const int c = std::min(victim.col + low_col(victim.piece), field_cols - 1);
    const int free_rows =
        victim.col_top[static_cast<std::size_t>(c)] - (victim.row + height(victim.piece));
    if (k > free_rows) victim.row = static_cast<std::uint8_t>(std::max(victim.row - k, 0));
}

void move_stack_up(side_rec& victim, int k) {
    for (int c = 0; c < field_cols; ++c)
        for (int r = victim.stack_top; r < field_rows; ++r)
            victim.cells.set(c, r - k, victim.cells.at(c, r));
    victim.stack_top = static_cast<std::uint8_t>(victim.stack_top - k);
}

// The hole is drawn first, then one tile per block from column 0 to 11, for each row from the
// bottom up; the generator is not reseeded here.
void add_rows_with_holes(Side victim_side, side_rec& victim, int k, RulesContext& ctx) {
    for (int i = 1; i <= k; ++i) {
        const int r = field_rows - i;
        const int hole = static_cast<int>(ctx.random.below(field_cols));
        for (int c = 0; c < field_cols; ++c) {
            if (c == hole) {
                victim.cells.set(c, r, 0);
                continue;
            }
            victim.cells.set(c, r, 1);
            const int tile = 1 + static_cast<int>(ctx.random.below(5));
            ctx.output.screen().paint_layer_cell(victim_side, c, r, tile);
        }
    }
}

// Unlike the profile after a lock, this keeps a well that was already found.
void update_profile_after_attack(side_rec& victim) {
    victim.high_cols = 0;
    for (int c = 0; c < field_cols; ++c) {
        if (!victim.well_found && is_well(victim.col_top, c)) {
            victim.well_found = 1;
            victim.well_col = static_cast<std::uint8_t>(c);
        }
        if (victim.col_top[static_cast<std::size_t>(c)] < high_col_row) ++victim.high_cols;
    }
}

}  // namespace

void send_attack(GameState& state, Side attacker, int n, int carried, RulesContext& ctx) {
    const int k = attack_rows(n, carried);
    if (k <= 0) return;
    const Side victim_side = other(attacker);
    side_rec& victim = state.side(victim_side);
    const int stack_top_before = victim.stack_top;

    lift_falling_piece(victim, k);
    log_attack(state, victim_side, k, ctx.output);
    const bool over_the_top = victim.stack_top - k < 0;
    if (over_the_top) victim.topped_out = 1;
    ctx.output.screen().raise_layer_rows(victim_side, k, stack_top_before);
    // Over the top the stack stays where it is; the new rows still replace the bottom rows.
    if (!over_the_top) move_stack_up(victim, k);
    add_rows_with_holes(victim_side, victim, k, ctx);
    rescan_col_top(victim, victim.stack_top);
    if (victim_side == Side::computer) update_profile_after_attack(victim);
    ctx.output.screen().show_field(victim_side, std::nullopt);
    ctx.output.attack_sent(attacker, k);
}

void log_attack(GameState& state, Side victim, int k, GameOutput& out) {
    ++state.attack_count;
    out.screen().log_attack(
        {state.attack_count, k, victim, out.side_name(victim), out.side_name(other(victim))});
}

}  // namespace kubrano::rules
