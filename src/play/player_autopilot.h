// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Plays a side with the computer opponent's placement rules, through a person's own keys: the
// simulator's player, and the demo that plays the real window's player side. It is the side's
// controller, a person's keys whose presses come from a plan instead of a hand.
//
// When a new piece has entered its field, the autopilot plans it on a copy of the field laid out
// as a computer side (with its profile recomputed). On every tick of its move clock it then
// presses one bound key through Game::FormKeyDown, the very path of a person's key: a turn
// (rotate left or right, whichever reaches the target orientation sooner; near the right wall the
// wall correction does the last step), a move toward the target column, and last the drop. It
// reads the game's state to choose the key, and never writes it.
//
// By default it plans with Normal's rules and presses a key every 150 ms. Playing as a strength,
// it plans with that strength's choices and makes a whole move (every turn and slide, then the
// drop) at each tick of a clock that runs at that strength's move timer pace, as the computer's
// move timer does; a refused key ends the tick.

#include <cstdint>

#include "computer/computer_plan.h"
#include "computer/opponent.h"
#include "computer/strength.h"
#include "play/clock.h"
#include "play/game.h"
#include "play/key_bindings.h"
#include "play/keys_controller.h"

namespace kubrano::play {

// One key press every 150 ms: a quick player's pace, and about ten presses (enough for any plan)
// before a piece falls two rows at the fastest level.
inline constexpr int autopilot_key_period_ms = 150;

// Whose choices the autopilot plays, and at what pace.
struct AutopilotStyle {
    computer::Opponent choices;
    int period_ms = autopilot_key_period_ms;
    // A whole move per tick of the move clock, instead of one key.
    bool whole_move_per_tick = false;
};

// The player's side played as the computer would play at `strength`: its choices, a whole move
// at each tick of its move timer.
AutopilotStyle playing_as(computer::Strength strength);

class PlayerAutopilot final : public KeysController {
  public:
    static constexpr int move_period_ms = autopilot_key_period_ms;

    // Sets the move clock's period and enables it; the owner routes the clock's ticks to
    // on_move_tick(). `keys` are read at every press, so a changed binding takes effect at once.
    // It plays once seated (Game::play_side); until then a tick presses nothing.
    PlayerAutopilot(const KeyBindings& keys, Clock& move_clock, AutopilotStyle style = {});
    PlayerAutopilot(const PlayerAutopilot&) = delete;
    PlayerAutopilot& operator=(const PlayerAutopilot&) = delete;

    // Starts or stops the key presses (the clock is enabled or disabled).
    void set_active(bool active);
    bool active() const { return clock_.enabled(); }

    // One tick of the move clock: plans a newly entered piece, then presses one key, or the keys
    // of a whole move.
    void on_move_tick();

    // The plan for the side's current piece.
    const computer::computer_plan& plan() const { return plan_; }
    // How often the placement rules found no place for a piece ("error, no move found" on the
    // computer's side); the piece then goes unturned to the previous piece's column.
    std::uint64_t no_move_found() const { return no_move_found_; }

  private:
    enum class Action : std::uint8_t { none, turn, move, drop };

    void plan_entered_piece();
    // Presses the next key of the plan; returns what it pressed (none when nothing is left).
    Action press_next_key();
    bool need_turn() const;
    bool turn_at_wall() const;
    Action choose_action() const;
    KeyCode turn_key() const;
    KeyCode move_key() const;
    KeyCode drop_key() const;
    KeyCode usable(KeySlot slot) const;

    const rules::side_rec& own_side() const { return game()->state().side(side()); }

    const KeyBindings& keys_;
    Clock& clock_;
    AutopilotStyle style_;
    computer::computer_plan plan_;
    std::uint64_t planned_entry_ = 0;
    std::uint64_t no_move_found_ = 0;
    // The previous press and whether it changed nothing, so that a refused turn gives way to a
    // move and a refused move to a turn before either is tried again.
    Action last_action_ = Action::none;
    bool last_refused_ = false;
};

}  // namespace kubrano::play
