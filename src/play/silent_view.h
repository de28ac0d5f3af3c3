// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A game window that shows nothing: for games played without one (the simulator, the replay
// check). Override what should be counted or answered.

#include <cstdint>
#include <optional>
#include <string>

#include "play/game_view.h"

namespace kubrano::play {

class SilentView : public GameView {
  public:
    void show_field(rules::Side, std::optional<rules::PiecePlace>) override {}
    void show_field_background(rules::Side) override {}
    void paint_layer_cell(rules::Side, int, int, int) override {}
    void remove_layer_rows(rules::Side, int, int, int) override {}
    void raise_layer_rows(rules::Side, int, int) override {}
    void draw_preview(rules::Side, int) override {}
    void show_game_start_pictures() override {}
    void set_lines(rules::Side, std::int32_t) override {}
    void set_level(int) override {}
    void set_name(rules::Side, const std::string&) override {}
    void mark_winner(rules::Side) override {}
    void set_pause_label_visible(bool) override {}
    void clear_attack_log() override {}
    void log_attack(const rules::AttackLogEntry&) override {}
    void repaint_window_now() override {}
    void hide_game_window() override {}
    void show_message(const std::string&) override {}
};

}  // namespace kubrano::play
