// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Everything the rules do to the screen, the speakers, the labels, the attack log and the game
// window goes through these two interfaces. The game window implements the screen, the game's
// flow the rest; tests record both. What the counters, the log and the panels show is told as
// values: the words for them are the view's.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "chance.h"
#include "field.h"

namespace kubrano::rules {

// A falling piece: its orientation and the top-left corner of its box.
struct PiecePlace {
    std::uint8_t piece = 0;
    std::uint8_t col = 0;
    std::uint8_t row = 0;
    friend bool operator==(const PiecePlace&, const PiecePlace&) = default;
};

// One entry of the attack log: `rows` rows added to the victim. The names are the two winlist
// entries' as they stand when the attack is made.
struct AttackLogEntry {
    std::int32_t number = 0;  // 1, 2, ... over the game, in both directions
    int rows = 0;
    Side victim = Side::computer;
    std::string victim_name;
    std::string attacker_name;
    friend bool operator==(const AttackLogEntry&, const AttackLogEntry&) = default;
};

// The game window as the rules draw on it: the fields, the counters, the attack log, the name
// panels and the window itself. The game window implements it, and the rules reach it without a
// hop between.
class GameScreen {
  public:
    virtual ~GameScreen() = default;

    // Pictures of a field. show_field composes the background, the falling piece when given,
    // and the stack layer, then presents the field.
    virtual void show_field(Side side, std::optional<PiecePlace> falling) = 0;
    // One settled cell painted into the side's stack layer with a tile 1..5.
    virtual void paint_layer_cell(Side side, int col, int row, int tile) = 0;
    // Removed rows first .. first+n-1: the layer above them moves down by n rows.
    virtual void remove_layer_rows(Side side, int first, int n, int stack_top_before) = 0;
    // k rows received at the bottom: the layer moves up by k rows and its bottom k rows go black.
    virtual void raise_layer_rows(Side side, int k, int stack_top_before) = 0;

    // The side's count of removed rows.
    virtual void set_lines(Side side, std::int32_t lines) = 0;
    // One more entry at the end of the attack log.
    virtual void log_attack(const AttackLogEntry& entry) = 0;

    virtual void repaint_window_now() = 0;
    // The side's name panel announces it as the winner.
    virtual void mark_winner(Side side) = 0;
    virtual void hide_game_window() = 0;
    // A modal message; the game's timers keep running while it is open.
    virtual void show_message(const std::string& text) = 0;
};

// Everything the rules do outside the state: the screen, the names, the speakers and the
// clocks, and what happened, for those who follow a game.
class GameOutput {
  public:
    virtual ~GameOutput() = default;

    virtual GameScreen& screen() = 0;

    // The names the attack log gives the two sides.
    virtual std::string side_name(Side side) const = 0;

    // Plays only when sound effects are on and the theme has a sound of that name; never waits.
    virtual void play_sound(std::string_view name) = 0;
    // Skipped while no music file is chosen.
    virtual void stop_music() = 0;

    virtual void stop_game_clock() = 0;
    virtual void stop_move_timer() = 0;

    // What happened. Told where it happens, before its consequences: a lock before the attack
    // its rows send, an attack before the end of the game it causes.
    virtual void piece_locked(Side side, PiecePlace place, int rows_cleared) = 0;
    virtual void attack_sent(Side from, int rows) = 0;
    // The game is over and its result waits for whoever records it.
    virtual void game_over(Side winner) = 0;
};

// What a rule needs from outside the state: where its effects go and where its chance comes from.
struct RulesContext {
    GameOutput& output;
    RandomSource& random;
};

}  // namespace kubrano::rules
