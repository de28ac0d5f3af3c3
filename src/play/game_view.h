// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The game window's controls as the game's flow sees them: the two fields and previews, the
// counters, the name panels, the pause label, the attack log and the window itself.

#include <optional>
#include <string>

#include "rules/field.h"
#include "rules/game_output.h"

namespace kubrano::play {

class GameView {
  public:
    virtual ~GameView() = default;

    // Background, the falling piece when given, then the settled cells; presented.
    virtual void redraw_field(rules::Side side, std::optional<rules::PiecePlace> falling) = 0;
    // The field's background alone, presented.
    virtual void show_field_background(rules::Side side) = 0;
    virtual void paint_layer_cell(rules::Side side, int col, int row, int tile) = 0;
    virtual void remove_layer_rows(rules::Side side, int first, int n, int stack_top_before) = 0;
    virtual void raise_layer_rows(rules::Side side, int k, int stack_top_before) = 0;
    virtual void draw_preview(rules::Side side, int orientation) = 0;
    // Both fields show their background, both layers and both previews are black.
    virtual void show_game_start_pictures() = 0;

    virtual void set_lines_label(rules::Side side, const std::string& text) = 0;
    virtual void set_level_label(const std::string& text) = 0;
    virtual void set_name_panel(rules::Side side, const std::string& text) = 0;
    virtual void append_to_name_panel(rules::Side side, const std::string& text) = 0;
    virtual void set_pause_label_visible(bool visible) = 0;

    virtual void clear_attack_log() = 0;
    virtual void set_log_attributes(bool bold, rules::Rgb colour) = 0;
    virtual void insert_log_text(const std::string& text) = 0;
    virtual void end_log_line() = 0;

    // The player's piece is gone (locked, or cleared by a game start): the entry timer's next
    // tick brings the next one. A window whose entry timer sleeps meanwhile wakes it here.
    virtual void player_piece_gone() {}

    virtual void repaint_now() = 0;
    virtual void hide_window() = 0;
    // Modal; the clocks keep ticking while it is open.
    virtual void show_message(const std::string& text) = 0;
};

}  // namespace kubrano::play
