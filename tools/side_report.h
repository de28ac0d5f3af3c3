// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Both sides of a game written as text: a header line per side with its counters, its field in
// the field file format, and the column tops. kubrano-sim prints it after a lock and with every
// broken invariant.

#include <iosfwd>

#include "rules/game_state.h"

namespace kubrano::tools {

// player lines=L stack_top=T topped_out=X row=R
// <22 lines of the player field>
// computer lines=L stack_top=T topped_out=X row=R well_found=W well_col=C high_cols=H
// <22 lines of the computer field>
// col_top player=a,b,...,l computer=a,b,...,l
void write_sides(const rules::GameState& state, std::ostream& out);

}  // namespace kubrano::tools
