// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What must hold between any two events of a game, whatever the players do.

#include <cstdint>
#include <string>
#include <vector>

#include "rules/game_state.h"

namespace kubrano::tools {

struct InvariantInputs {
    // Entries in the attack log since it was last cleared.
    std::uint64_t log_entries = 0;
    // An attack has reached the computer's field since its last lock, so its well may be one
    // found before the attack (the attack keeps a well it does not find again).
    bool computer_well_kept = false;
};

// Every broken invariant, described in one line each; empty when all hold:
// - the wall and the floor are intact, and the grid holds only 0 and 1;
// - col_top equals a rescan;
// - stack_top lies within 0..22 and never below the topmost settled cell;
// - every falling piece lies inside the playable area;
// - the computer's profile equals a recomputation (its well within what an attack keeps);
// - attack_count equals the number of log entries.
std::vector<std::string> broken_invariants(const rules::GameState& state,
                                           const InvariantInputs& inputs);

}  // namespace kubrano::tools
