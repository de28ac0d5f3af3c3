// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A GameOutput that shows, plays and hides nothing: for the tools and benchmarks that run the
// rules without a window. Override what should be heard.

#include "game_output.h"

namespace kubrano::rules {

class SilentOutput : public GameOutput, public GameScreen {
  public:
    GameScreen& screen() override { return *this; }

    void show_field(Side, std::optional<PiecePlace>) override {}
    void paint_layer_cell(Side, int, int, int) override {}
    void remove_layer_rows(Side, int, int, int) override {}
    void raise_layer_rows(Side, int, int) override {}
    void set_lines(Side, std::int32_t) override {}
    void log_attack(const AttackLogEntry&) override {}
    void repaint_window_now() override {}
    void mark_winner(Side) override {}
    void hide_game_window() override {}
    void show_message(const std::string&) override {}

    std::string side_name(Side) const override { return {}; }
    void play_sound(std::string_view) override {}
    void stop_music() override {}
    void stop_game_clock() override {}
    void stop_move_timer() override {}
    void piece_locked(Side, PiecePlace, int) override {}
    void attack_sent(Side, int) override {}
    void game_over(Side) override {}
};

}  // namespace kubrano::rules
