// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A game state wired to a recording output and a scripted generator: build fields, act, look.

#include "rules/game_state.h"
#include "rules/locking.h"
#include "support/recording_output.h"

namespace kubrano::testing {

struct RulesTable {
    rules::GameState state;
    RecordingOutput out;
    ScriptedRandom random;
    rules::RulesContext ctx{out, random};

    RulesTable() { state.game_running = 1; }

    rules::side_rec& player() { return state.player(); }
    rules::side_rec& computer() { return state.computer(); }

    // Places piece p with its box at (col, row) on the side and locks it there.
    void lock(rules::Side side, int p, int col, int row) {
        auto& s = state.side(side);
        s.piece = static_cast<std::uint8_t>(p);
        s.col = static_cast<std::uint8_t>(col);
        s.row = static_cast<std::uint8_t>(row);
        rules::place_piece(state, side, rules::PlaceMode::lock, ctx);
    }
};

}  // namespace kubrano::testing
