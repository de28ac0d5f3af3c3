// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The stronger opponent's placement search. It tries every placement the computer's moves can
// reach, and for each the best placement of the next piece (the preview), and picks the pair
// whose resulting field scores best under a weighted sum of the measures that the literature on
// these games uses. It plays the two-field game: with a low stack it is paid for clears that send
// rows to the other side, with a high stack for any row it clears. It reads the side only and
// allocates nothing.

#include <optional>

#include "computer/reachable_placements.h"
#include "rules/field.h"

namespace kubrano::computer {

// Points per unit of each measure; a pick maximises their sum.
struct HardWeights {
    int landing_height = 0;      // per half row of the placed piece's centre above the floor
    int eroded_cells = 0;        // rows a lock clears times the piece's own cells among them
    int row_transitions = 0;     // of the field after the lock
    int column_transitions = 0;  // of the field after the lock
    int holes = 0;               // of the field after the lock
    int well_sums = 0;           // of the field after the lock
    int attack_rows = 0;         // per row sent to the other side, while the stack is low
    int cleared_rows_low = 0;    // per row cleared, while the stack is low
    int cleared_rows_high = 0;   // per row cleared, once the stack is high
    int high_stack_rows = 0;     // the stack height (rows above the floor) that counts as high

    friend bool operator==(const HardWeights&, const HardWeights&) = default;
};

// A well-known one-piece evaluation's weights as published (scaled to whole numbers), with the
// measures it lacks and the two-field terms at zero: where the search for Hard's weights starts.
extern const HardWeights published_hard_weights;

// The weights the stronger opponent plays with (see hard_search.cpp for how they were found).
extern const HardWeights tuned_hard_weights;

enum class LookAhead { current_piece_only, with_next_piece };

// The best reachable placement of the side's entered piece (`side.piece`), with its next piece
// `side.next_piece` known; nothing when no placement is reachable. fall_rows: how far the piece
// may fall before its moves are made (reachable_placements).
std::optional<Placement> best_hard_placement(const rules::side_rec& side,
                                             const HardWeights& weights, int fall_rows,
                                             LookAhead look_ahead = LookAhead::with_next_piece);

}  // namespace kubrano::computer
