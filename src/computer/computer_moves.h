// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Carrying out the computer's plan. The game clock lowers the computer's piece one row per tick
// (computer_step); the move timer turns it, slides it to the target column, drops and locks it in
// one tick (Timer2Timer). The game window calls both from its timers.

#include "computer/computer_plan.h"
#include "rules/game_output.h"
#include "rules/game_state.h"

namespace kubrano::computer {

// Rotations the computer's piece needs to reach target_orientation. The computer only turns
// forward in a kind's cycle (rotate_left), so a four-orientation kind may need up to three.
void set_rotations(const rules::GameState& state, computer_plan& plan);

// One game clock tick for the computer's piece in play: one row down, or locked where it is.
void computer_step(rules::GameState& state, rules::RulesContext& ctx);

// One move timer tick: every rotation still due, then the shifts to the target column, then the
// drop and the lock. A blocked rotation or shift leaves the rest to a later tick.
void Timer2Timer(rules::GameState& state, computer_plan& plan, rules::RulesContext& ctx);

}  // namespace kubrano::computer
