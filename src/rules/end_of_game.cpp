// SPDX-License-Identifier: GPL-3.0-or-later
#include "end_of_game.h"

namespace kubrano::rules {

void end_game(GameState& state, GameOutput& out) {
    GameScreen& screen = out.screen();
    screen.repaint_window_now();
    state.game_running = 0;
    out.stop_music();
    // The player wins exactly when the computer's side topped out.
    const Side winner = state.computer().topped_out ? Side::player : Side::computer;
    screen.mark_winner(winner);
    out.play_sound(winner == Side::player ? "you_won" : "you_lost");
    out.stop_game_clock();
    out.stop_move_timer();
    out.game_over(winner);
    screen.hide_game_window();
}

}  // namespace kubrano::rules
