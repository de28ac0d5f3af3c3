// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The computer opponent at a chosen strength: which search plans each piece, and how Easy's
// chance enters. Every strength fills the same plan, which the move timer then carries out.

#include "computer/computer_plan.h"
#include "computer/hard_search.h"
#include "computer/strength.h"
#include "rules/chance.h"
#include "rules/game_output.h"
#include "rules/game_state.h"

namespace kubrano::computer {

// Easy takes a random reachable placement for one piece in this many.
inline constexpr int easy_random_one_in = 4;

struct Opponent {
    Strength strength = Strength::normal;
    // What Hard and Master play with; the simulator's tuner tries others.
    HardWeights weights = tuned_hard_weights;
};

// Plans the computer's piece that has just entered, as plan_placement does for Normal, at the
// opponent's strength. Easy draws from `random` for every piece (whether to play at random, and
// then which placement), so a game stays the same for the same seed; Normal, Hard and Master
// draw nothing. fall_rows: how far the piece may fall before its moves are made. When Hard or
// Master reach no placement, Normal's rules plan the piece, as Easy's do when it plays at random
// and finds none.
void plan_piece(const Opponent& opponent, rules::GameState& state, computer_plan& plan,
                rules::GameOutput& output, rules::RandomSource& random, int fall_rows);

}  // namespace kubrano::computer
