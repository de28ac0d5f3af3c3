// SPDX-License-Identifier: GPL-3.0-or-later
#include "computer/computer_moves.h"

#include "rules/locking.h"
#include "rules/piece_catalogue.h"

namespace kubrano::computer {

namespace {

using rules::PlaceMode;
using rules::Side;
using rules::side_rec;

void show(rules::GameState& state, rules::RulesContext& ctx) {
    rules::place_piece(state, Side::computer, PlaceMode::show, ctx);
}

void lock(rules::GameState& state, rules::RulesContext& ctx) {
    rules::place_piece(state, Side::computer, PlaceMode::lock, ctx);
    state.computer().piece_in_play = 0;
}

// A turn or a shift of the computer's piece is refused when the piece would reach into the wall
// column, wherever it is: a piece left there would later be locked outside the field. Settled
// cells are only asked about once the piece reaches down to stack_top, since nothing lies above.
bool move_blocked(const side_rec& side, int col, int row, int p) {
    if (col + rules::width(p) > rules::field_cols) return true;
    return row + rules::height(p) >= side.stack_top && rules::collides(side, col, row, p);
}

enum class TickEnd { go_on, end_tick };

// Turns until no rotation is due. A blocked turn waits for a later tick, but the shifts of this
// tick still run.
TickEnd make_rotations(rules::GameState& state, computer_plan& plan, rules::RulesContext& ctx) {
    side_rec& side = state.computer();
    while (plan.rotations_left > 0) {
        const int o = rules::rotate_left(side.piece);
        if (move_blocked(side, side.col, side.row, o)) return TickEnd::go_on;
        --plan.rotations_left;
        side.piece = static_cast<std::uint8_t>(o);
        show(state, ctx);
        if (state.key_in_progress) return TickEnd::end_tick;
    }
    return TickEnd::go_on;
}

// Slides toward the target column one column at a time; a blocked step ends the tick.
TickEnd make_shifts(rules::GameState& state, const computer_plan& plan, rules::RulesContext& ctx) {
    side_rec& side = state.computer();
    const int dir = plan.target_column < side.col ? -1 : (plan.target_column > side.col ? 1 : 0);
    while (side.col != plan.target_column) {
        const int next = side.col + dir;
        if (move_blocked(side, next, side.row, side.piece)) return TickEnd::end_tick;
        side.col = static_cast<std::uint8_t>(next);
        show(state, ctx);
        if (state.key_in_progress) return TickEnd::end_tick;
    }
    return TickEnd::go_on;
}

// Puts the piece straight onto the rows just above stack_top (which may lift it), then lowers it
// until it rests.
void drop(rules::GameState& state) {
    side_rec& side = state.computer();
    const int h = rules::height(side.piece);
    if (side.stack_top - h >= 0) side.row = static_cast<std::uint8_t>(side.stack_top - h);
    while (!rules::collides(side, side.col, side.row + 1, side.piece)) ++side.row;
}

}  // namespace

void set_rotations(const rules::GameState& state, computer_plan& plan) {
    const int piece = state.side(Side::computer).piece;
    const int target = plan.target_orientation;
    if (piece == 0) {
        plan.rotations_left = 0;
    } else if (piece <= 4 || piece >= rules::standing_bar) {
        plan.rotations_left = target != piece ? 1 : 0;
    } else {
        plan.rotations_left = static_cast<std::uint8_t>(((target - piece) % 4 + 4) % 4);
    }
}

void computer_step(rules::GameState& state, rules::RulesContext& ctx) {
    side_rec& side = state.computer();
    if (!rules::collides(side, side.col, side.row + 1, side.piece)) {
        ++side.row;
        show(state, ctx);
    } else {
        lock(state, ctx);
    }
}

void Timer2Timer(rules::GameState& state, computer_plan& plan, rules::RulesContext& ctx) {
    if (state.key_in_progress) return;
    if (!(plan.plan_ready && state.computer().piece_in_play)) return;
    if (make_rotations(state, plan, ctx) == TickEnd::end_tick) return;
    if (make_shifts(state, plan, ctx) == TickEnd::end_tick) return;
    if (state.key_in_progress || state.computer().col != plan.target_column ||
        plan.rotations_left > 0)
        return;
    drop(state);
    lock(state, ctx);
}

}  // namespace kubrano::computer
