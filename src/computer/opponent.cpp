// SPDX-License-Identifier: GPL-3.0-or-later
#include "computer/opponent.h"

#include "computer/computer_moves.h"
#include "computer/placement_search.h"

namespace kubrano::computer {

namespace {

// The plan becomes the placement, filed as the best rank so that every reader of the plan sees
// that a placement was found.
void adopt(const rules::GameState& state, computer_plan& plan, const Placement& at) {
    plan.best_rank = best_possible_rank;
    plan.best_column[best_possible_rank] = at.column;
    plan.best_orientation[best_possible_rank] = at.orientation;
    plan.target_column = at.column;
    plan.target_orientation = at.orientation;
    set_rotations(state, plan);
    plan.plan_ready = 1;
}

void plan_easy(rules::GameState& state, computer_plan& plan, rules::GameOutput& output,
               rules::RandomSource& random, int fall_rows) {
    if (random.below(easy_random_one_in) == 0) {
        const rules::side_rec& side = state.computer();
        const Placements all =
            reachable_placements(FieldBits::from(side.cells), side.piece, fall_rows);
        if (all.count > 0) {
            const auto pick = random.below(static_cast<std::uint32_t>(all.count));
            adopt(state, plan, all.items[pick]);
            return;
        }
    }
    plan_placement(state, plan, output);
}

// With no reachable placement (the piece is blocked where it entered, which ends the game, or
// boxed in) the ranked rules decide, and fail as they do.
void plan_hard(const HardWeights& weights, rules::GameState& state, computer_plan& plan,
               rules::GameOutput& output, int fall_rows) {
    if (const auto at = best_hard_placement(state.computer(), weights, fall_rows))
        adopt(state, plan, *at);
    else
        plan_placement(state, plan, output);
}

}  // namespace

void plan_piece(const Opponent& opponent, rules::GameState& state, computer_plan& plan,
                rules::GameOutput& output, rules::RandomSource& random, int fall_rows) {
    switch (opponent.strength) {
        case Strength::easy:
            plan_easy(state, plan, output, random, fall_rows);
            return;
        case Strength::hard:
        case Strength::master:
            plan_hard(opponent.weights, state, plan, output, fall_rows);
            return;
        case Strength::normal:
            break;
    }
    plan_placement(state, plan, output);
}

}  // namespace kubrano::computer
