// SPDX-License-Identifier: GPL-3.0-or-later
#include "end_of_game.h"

namespace kubrano::rules {

void end_game(GameState& state, GameOutput& out) {
    out.repaint_window_now();
    state.game_running = 0;
    out.stop_music();
    if (state.computer().topped_out) {
        out.append_to_name_panel(Side::player, " WON!");
        out.play_sound("you_won");
    } else {
        out.append_to_name_panel(Side::computer, " WON!");
        out.play_sound("you_lost");
    }
    out.stop_game_clock();
    out.stop_move_timer();
    state.game_ended = 1;
    out.hide_game_window();
}

}  // namespace kubrano::rules
