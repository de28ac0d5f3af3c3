// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The 19 orientations of the seven four-cell shapes, their rotation successors and the draw of
// a new piece. A falling piece is never a list of cells: it is an orientation number and the
// top-left corner of its 4 x 4 box, and its cells are read from this table when needed.

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>

#include "chance.h"

namespace kubrano::rules {

inline constexpr int orientation_count = 19;
// Orientation 18, the lying bar, is never drawn: it is only reached by turning the standing bar.
inline constexpr int drawable_orientations = 18;
inline constexpr int standing_bar = 17;
inline constexpr int lying_bar = 18;
inline constexpr int entry_col = 5;
inline constexpr int entry_row = 0;

struct piece_shape {
    // Column by column: byte (c-1)*4 + (r-1) is the cell at box column c, box row r (both from 1).
    std::array<std::uint8_t, 16> cells;
    std::uint8_t width;      // box columns used, 1..4
    std::uint8_t height;     // box rows used, 1..4
    std::uint8_t tile;       // tile of the theme picture, 1..5
    std::uint8_t low_col;    // 0-based box column of the leftmost lowest cell
    std::uint8_t fill_rows;  // box rows counted by the computer's line-fill test
    std::uint8_t left;       // successor under a quarter turn counterclockwise
    std::uint8_t right;      // successor under a quarter turn clockwise

    // Derived from `cells` when the table is built, for the fit test and the search, which ask
    // them many thousand times per piece. Per box column c at index c-1: the box row of its
    // bottom and top cell (from 1; 0 when the column is empty). And the four cells as
    // (box column - 1, box row - 1).
    std::array<std::uint8_t, 4> lowest;
    std::array<std::uint8_t, 4> highest;
    std::array<std::array<std::uint8_t, 2>, 4> blocks;

    // c and r from 1; cells outside the 4 x 4 box are empty.
    constexpr std::uint8_t mask(int c, int r) const {
        if (c < 1 || c > 4 || r < 1 || r > 4) return 0;
        return cells[static_cast<std::size_t>((c - 1) * 4 + (r - 1))];
    }
};

extern const std::array<piece_shape, orientation_count> piece_shapes;

// Every lookup stays inside the catalogue whatever it is given: an orientation beyond 18 is a
// programming error, caught by an assertion in debug builds and read as 18 otherwise.
inline const piece_shape& shape(int p) {
    assert(p >= 0 && p < orientation_count);
    return piece_shapes[static_cast<std::size_t>(std::clamp(p, 0, orientation_count - 1))];
}

inline std::uint8_t mask(int p, int c, int r) {
    return shape(p).mask(c, r);
}
inline std::uint8_t width(int p) {
    return shape(p).width;
}
inline std::uint8_t height(int p) {
    return shape(p).height;
}
inline std::uint8_t tile(int p) {
    return shape(p).tile;
}
inline std::uint8_t low_col(int p) {
    return shape(p).low_col;
}
inline std::uint8_t fill_rows(int p) {
    return shape(p).fill_rows;
}
inline std::uint8_t rotate_left(int p) {
    return shape(p).left;
}
inline std::uint8_t rotate_right(int p) {
    return shape(p).right;
}

// Box row of the bottom (lowest) and top (highest) cell of box column c, both from 1; 0 when the
// column holds no cell.
inline int lowest_cell_row(int p, int c) {
    return c >= 1 && c <= 4 ? shape(p).lowest[static_cast<std::size_t>(c - 1)] : 0;
}
inline int highest_cell_row(int p, int c) {
    return c >= 1 && c <= 4 ? shape(p).highest[static_cast<std::size_t>(c - 1)] : 0;
}

// Reseeds the generator from the time of day, then draws uniformly from 0..17.
std::uint8_t draw_orientation(RandomSource& random, TimeOfDaySource& clock);

}  // namespace kubrano::rules
