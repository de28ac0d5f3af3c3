// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Showing the falling piece, locking it into its field, and removing full rows.

#include "game_output.h"
#include "game_state.h"

namespace kubrano::rules {

enum class PlaceMode : std::uint8_t { show, lock };

// show: draws the side's field with its falling piece and changes nothing.
// lock: writes the piece into the field, removes full rows (which may attack the other side) and
// ends the game when the other side has been pushed over the top. The caller clears
// piece_in_play afterwards.
void place_piece(GameState& state, Side side, PlaceMode mode, RulesContext& ctx);

// Removes n adjacent full rows whose topmost is `first`, then hands the removal to the attack
// rules with the carried total of the ongoing lock.
void clear_rows(GameState& state, Side side, int first, int n, int carried, RulesContext& ctx);

}  // namespace kubrano::rules
