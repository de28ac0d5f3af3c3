// SPDX-License-Identifier: GPL-3.0-or-later
#include "simulated_window.h"

namespace kubrano::tools {

using rules::Side;

// A computer lock ends by presenting the computer's field without a falling piece, and so does
// an attack on it, which begins by raising its layer. Nothing else presents it that way.
void SimulatedView::redraw_field(Side side, std::optional<rules::PiecePlace> falling) {
    if (side != Side::computer || falling) return;
    if (attack_on_computer_) {
        attack_on_computer_ = false;
    } else {
        computer_well_kept_ = false;
    }
}

void SimulatedView::raise_layer_rows(Side side, int, int) {
    if (side != Side::computer) return;
    attack_on_computer_ = true;
    computer_well_kept_ = true;
}

// Each entry shows the side's new next piece; the one entry that may follow the end of a game
// happens in the hidden window and is not part of the game.
void SimulatedView::draw_preview(Side, int) {
    if (!hidden_) ++pieces_;
}

void SimulatedView::show_game_start_pictures() {
    hidden_ = false;
    computer_well_kept_ = false;
    attack_on_computer_ = false;
}

SimulatedHost::SimulatedHost(bool swiftfall, computer::Strength strength)
    : swiftfall_(swiftfall), strength_(strength), keys_(play::first_start_keys()) {}

std::string SimulatedHost::entry_name(Side side) const {
    return side == Side::player ? "Player" : "Computer";
}

}  // namespace kubrano::tools
