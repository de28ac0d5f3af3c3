// SPDX-License-Identifier: GPL-3.0-or-later
#include "computer/reachable_placements.h"

#include <algorithm>

#include "rules/piece_catalogue.h"

namespace kubrano::computer {

namespace {

// The orientations the left turns pass through, from the entered one, and which columns each
// can slide to.
struct TurnReach {
    std::array<std::uint8_t, 4> orientation{};
    std::array<int, 4> lo{};
    std::array<int, 4> hi{};
    int turns = 0;  // orientations in the kind's cycle
};

TurnReach turn_cycle(int piece) {
    TurnReach reach;
    int p = piece;
    do {
        reach.orientation[static_cast<std::size_t>(reach.turns)] = static_cast<std::uint8_t>(p);
        reach.lo[static_cast<std::size_t>(reach.turns)] = 0;
        reach.hi[static_cast<std::size_t>(reach.turns)] = rules::field_cols - rules::width(p);
        ++reach.turns;
        p = rules::rotate_left(p);
    } while (p != piece && reach.turns < 4);
    return reach;
}

// Narrows each orientation's columns to those reachable from the entry column at `row`; an
// orientation whose turn is blocked gets none.
void narrow_at_row(const FieldBits& field, int row, TurnReach& reach) {
    bool turned = true;
    for (int k = 0; k < reach.turns; ++k) {
        const auto i = static_cast<std::size_t>(k);
        const int o = reach.orientation[i];
        turned = turned && field.fits(o, rules::entry_col, row);
        if (!turned) {
            reach.lo[i] = 1;
            reach.hi[i] = 0;
            continue;
        }
        int lo = rules::entry_col;
        while (lo > 0 && field.fits(o, lo - 1, row)) --lo;
        int hi = rules::entry_col;
        while (field.fits(o, hi + 1, row)) ++hi;
        reach.lo[i] = std::max(reach.lo[i], lo);
        reach.hi[i] = std::min(reach.hi[i], hi);
    }
}

// Where the drop leaves the piece. It starts above the stack, so the piece comes to rest on the
// column tops; only when the stack reaches so high that the piece's box cannot be put above it
// does the drop start from where the piece is, at the top of the field.
int rest_row(const FieldBits& field, const std::array<std::int8_t, rules::field_cols>& tops, int p,
             int col) {
    const int row = FieldBits::landing_row(tops, p, col);
    if (row >= 0 || !field.fits(p, col, rules::entry_row)) return row;
    int rest = rules::entry_row;
    while (field.fits(p, col, rest + 1)) ++rest;
    return rest;
}

}  // namespace

int rows_fallen_before_move(int move_interval_ms, int game_clock_ms) {
    if (game_clock_ms <= 0) return 0;
    return (move_interval_ms + game_clock_ms - 1) / game_clock_ms;
}

Placements reachable_placements(const FieldBits& field, int piece, int fall_rows) {
    Placements out;
    if (!field.fits(piece, rules::entry_col, rules::entry_row)) return out;
    TurnReach reach = turn_cycle(piece);
    // A piece that lands sooner is locked by the game clock; rows below it do not count.
    for (int row = rules::entry_row; row <= rules::entry_row + fall_rows; ++row) {
        if (!field.fits(piece, rules::entry_col, row)) break;
        narrow_at_row(field, row, reach);
    }
    const auto tops = field.column_tops();
    for (int k = 0; k < reach.turns; ++k) {
        const auto i = static_cast<std::size_t>(k);
        for (int c = reach.lo[i]; c <= reach.hi[i]; ++c) {
            const int row = rest_row(field, tops, reach.orientation[i], c);
            if (row < 0) continue;
            out.items[static_cast<std::size_t>(out.count++)] = {
                reach.orientation[i], static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(k),
                static_cast<std::int8_t>(row)};
        }
    }
    return out;
}

}  // namespace kubrano::computer
