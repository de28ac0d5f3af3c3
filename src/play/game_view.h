// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The game window's controls as the game's flow sees them: the screen the rules draw on, and
// besides it the previews, the level, the name panels, the pause label and the log's clearing.
// Like the rules, the flow tells values; the view words them.

#include <string>

#include "rules/field.h"
#include "rules/game_output.h"

namespace kubrano::play {

class GameView : public rules::GameScreen {
  public:
    // The field's background alone, presented.
    virtual void show_field_background(rules::Side side) = 0;
    virtual void draw_preview(rules::Side side, int orientation) = 0;
    // Both fields show their background, both layers and both previews are black.
    virtual void show_game_start_pictures() = 0;

    virtual void set_level(int level) = 0;
    // The side's name panel shows this winlist entry's name.
    virtual void set_name(rules::Side side, const std::string& name) = 0;
    virtual void set_pause_label_visible(bool visible) = 0;
    virtual void clear_attack_log() = 0;

    // The side's piece is gone (locked, or cleared by a game start) and the entry timer's next
    // tick brings the next one. A window whose entry timer sleeps meanwhile wakes it here.
    virtual void piece_gone(rules::Side /*side*/) {}
};

}  // namespace kubrano::play
