// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "game_output.h"
#include "game_state.h"

namespace kubrano::rules {

// Announces the winner (the player exactly when the computer side topped out), stops the clocks
// and the music, hands the result over and hides the game window.
void end_game(GameState& state, GameOutput& out);

}  // namespace kubrano::rules
