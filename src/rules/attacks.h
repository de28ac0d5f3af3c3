// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Rows with one hole sent to the other side after a removal of rows, and the attack log.

#include "game_output.h"
#include "game_state.h"

namespace kubrano::rules {

// Called at the end of every row removal: n rows just removed by the attacker, carried the
// carried total of the lock (0, 2 or 3). May push rows into the other side's field.
void send_attack(GameState& state, Side attacker, int n, int carried, RulesContext& ctx);

// One numbered entry of the attack log: k rows added to the victim.
void log_attack(GameState& state, Side victim, int k, GameOutput& out);

}  // namespace kubrano::rules
