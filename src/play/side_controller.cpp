// SPDX-License-Identifier: GPL-3.0-or-later
#include "play/side_controller.h"

#include "play/game.h"

namespace kubrano::play {

// Plays a person's side by turning clock ticks into falls and new pieces, and lends a side to
// another controller for a scope. Ticks need seated() first.
void PersonController::seated(Game& game, rules::Side side) {
    game_ = &game;
    side_ = side;
}

void PersonController::game_clock_tick() {
    const rules::GameState& s = game_->state();
    if (!s.fall_suspended && s.side(side_).piece_in_play) game_->fall(side_);
}

bool PersonController::awaits_entry() const {
    return game_ && !game_->state().side(side_).piece_in_play;
}

void PersonController::entry_tick() {
    game_->spawn_piece(side_);
}

SideTakeover::SideTakeover(Game& game, rules::Side side, SideController& controller)
    : game_(game), side_(side), before_(game.play_side(side, &controller)) {}

// Nested takeovers of a side must end in reverse order, or the wrong controller stays.
SideTakeover::~SideTakeover() {
    game_.play_side(side_, before_);
}

}  // namespace kubrano::play
