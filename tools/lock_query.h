// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// kubrano-sim lock: what one lock does to both fields.
//
//   kubrano-sim lock --side player|computer --at P,C,R [--other P,C,R] [--seed S]
//                    PLAYER_FIELD COMPUTER_FIELD
//
// Both sides are set up from their field files as in the middle of a running game, the locking
// side's falling piece is orientation P with its box at column C, row R (the other side's is
// --other, by default 0,5,0), and the piece is locked once with all that follows: the removals,
// the attack with rows drawn from the generator seeded with S (default 1, never reseeded), and
// the end of the game. Prints both sides, the attack log, the sounds and the winner.

#include <iosfwd>
#include <string>
#include <vector>

namespace kubrano::tools {

// args[0] is "lock". Returns the exit status; malformed input gets one line on err and status 2.
int run_lock(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
             std::ostream& err);

}  // namespace kubrano::tools
