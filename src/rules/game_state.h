// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// All game state that the rules read and write, created once and reset in place at every game
// start. The computer's plan lives beside it in the computer layer.

#include <array>
#include <cstdint>

#include "field.h"

namespace kubrano::rules {

struct GameState {
    std::array<side_rec, 2> sides;

    std::uint8_t game_running = 0;
    std::uint8_t game_paused = 0;
    std::uint8_t key_in_progress = 0;
    std::uint8_t rotation_in_progress = 0;
    std::uint8_t fall_suspended = 0;
    std::int32_t attack_count = 0;

    // The game clock.
    std::uint8_t level = 0;
    std::uint8_t level_threshold = 10;
    std::int32_t interval_step = 90;

    side_rec& side(Side s) { return sides[static_cast<std::size_t>(s)]; }
    const side_rec& side(Side s) const { return sides[static_cast<std::size_t>(s)]; }
    side_rec& player() { return side(Side::player); }
    side_rec& computer() { return side(Side::computer); }
};

}  // namespace kubrano::rules
