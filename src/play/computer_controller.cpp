// SPDX-License-Identifier: GPL-3.0-or-later
#include "play/computer_controller.h"

#include <stdexcept>

#include "computer/computer_moves.h"
#include "play/game.h"

namespace kubrano::play {

using rules::Side;

// A side other than the computer's throws before anything is changed. Being seated again in the
// same game returns early, which leaves the move clock at the interval game_starting gave it.
void ComputerController::seated(Game& game, Side side) {
    if (side != Side::computer)
        throw std::invalid_argument("the computer plays the right side of a game only");
    if (game_ == &game) return;
    game_ = &game;
    game.move_clock().set_interval(game_clock_start_ms);
    game.move_clock().set_enabled(true);
}

// Needs seated to have run, since game_ is null until then. The strength is read once and kept in
// opponent_, so the value the listener hears, the move interval and the later planning agree.
void ComputerController::game_starting() {
    opponent_.strength = strength_();
    if (InputListener* listener = game_->input_listener())
        listener->value_read(InputKind::strength, strength_number(opponent_.strength));
    Clock& moves = game_->move_clock();
    moves.set_interval(computer::move_interval_ms(opponent_.strength, move_timer_ms));
    moves.set_enabled(true);
}

// When no piece is in play, enter_piece clears plan_started, so the same tick can go on to plan
// the new piece below.
void ComputerController::game_clock_tick() {
    rules::GameState& state = game_->state();
    rules::RulesContext& ctx = game_->context();
    if (state.computer().piece_in_play) {
        computer::computer_step(state, ctx);
    } else {
        enter_piece();
    }
    // A modal "no move found" lets nested ticks run; plan_started keeps them from searching
    // again for the same piece.
    if (!plan_.plan_ready && !plan_.plan_started) {
        plan_.plan_started = 1;
        const int fall_rows = computer::rows_fallen_before_move(game_->move_clock().interval(),
                                                                game_->game_clock_interval());
        computer::plan_piece(opponent_, state, plan_, ctx.output, ctx.random, fall_rows);
    }
}

// The old plan is reset before the new piece enters, so it cannot be applied to that piece.
void ComputerController::enter_piece() {
    computer::reset_plan_for_entry(plan_);
    game_->enter_piece(Side::computer);
    plan_.plan_started = 0;
    game_->show(Side::computer);
}

void ComputerController::move_timer_tick() {
    computer::Timer2Timer(game_->state(), plan_, game_->context());
}

// Enabling restarts the clock's period, so after a pause the next move comes a full interval
// later.
void ComputerController::pause_changed(bool paused) {
    game_->move_clock().set_enabled(!paused);
}

void ComputerController::clocks_stopped() {
    game_->move_clock().set_enabled(false);
}

}  // namespace kubrano::play
