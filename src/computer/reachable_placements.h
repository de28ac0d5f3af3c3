// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The placements the computer's moves can carry a piece to. The move timer turns the piece where
// it is (left turns only), then slides it column by column, then drops it straight down from above
// the stack; a blocked turn or slide ends its tick, and meanwhile the game clock lowers the piece.
// A placement counts as reachable when the whole move succeeds at one tick from every row the
// piece may have fallen to by then.

#include <array>
#include <cstdint>

#include "computer/field_bits.h"

namespace kubrano::computer {

struct Placement {
    std::uint8_t orientation = 0;
    std::uint8_t column = 0;
    // Left turns from the entered orientation.
    std::uint8_t rotations = 0;
    // The row of the box's top edge where the piece comes to rest.
    std::int8_t row = 0;
};

// Four orientations at most, twelve columns at most each.
inline constexpr std::size_t max_placements = 4 * rules::field_cols;

struct Placements {
    std::array<Placement, max_placements> items{};
    int count = 0;

    const Placement* begin() const { return items.data(); }
    const Placement* end() const { return items.data() + count; }
};

// Rows the game clock lowers a piece, at most, before the move timer first acts on it.
int rows_fallen_before_move(int move_interval_ms, int game_clock_ms);

// Every reachable placement of the piece that enters in orientation `piece`, for a move made
// when the piece has fallen 0 .. fall_rows rows (fewer when it lands sooner). Turns come first,
// then columns from left to right. Empty when the piece does not fit at its entry place.
Placements reachable_placements(const FieldBits& field, int piece, int fall_rows);

}  // namespace kubrano::computer
