// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Everything that reaches the game's flow from outside, as values. The flow is deterministic:
// the same inputs in the same order, with the same values read on the way, play the same game.
// Replays record them here and deliver them again.

#include <cstdint>

#include "computer/strength.h"
#include "play/key_bindings.h"

namespace kubrano::play {

enum class InputKind : std::uint8_t {
    // Inputs: each comes through one of Game's entry points.
    start_request,   // request_new_game
    cancel_request,  // cancel_new_game_request
    activation,      // FormActivate
    timer1,
    timer2,
    timer3,
    key_down,      // FormKeyDown; the value is the key code
    key_press,     // FormKeyPress; the value is the character as an unsigned byte
    pause_button,  // toggle_pause (the pause key comes as key_down)
    stop,
    // Readings: values the flow takes from outside while it handles an input.
    time_of_day,     // the milliseconds of the day that reseed the generator
    no_block_delay,  // 0 or 1, read at the game start
    strength,        // the computer's strength (strength_number), read at the game start
    key_bindings,    // the player's keys, read at each key press
    // The modal message ("error, no move found") opens and closes; the inputs in between arrive
    // while the input that opened it is still being handled.
    message_opened,
    message_closed,
};

// The strengths as a reading's value, in the order of computer::all_strengths.
constexpr std::uint32_t strength_number(computer::Strength strength) {
    return static_cast<std::uint32_t>(strength);
}

constexpr bool is_input(InputKind kind) {
    return kind <= InputKind::stop;
}

// Hears what reaches a Game; at most one per game (Game::set_input_listener).
class InputListener {
  public:
    virtual ~InputListener() = default;

    // An input reaches the flow; input_done follows once the flow is through with it. Inputs
    // that arrive in between are nested inside a message.
    virtual void input_begins(InputKind kind, std::uint32_t value) = 0;
    virtual void input_done() = 0;
    // A time of day or the no-delay setting, read while the current input is handled.
    virtual void value_read(InputKind kind, std::uint32_t value) = 0;
    virtual void keys_read(const KeyBindings& keys) = 0;
    virtual void message_opened() = 0;
    virtual void message_closed() = 0;
};

}  // namespace kubrano::play
