// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One side's field: the grid of settled cells with its wall and floor, the side record, and the
// fit test that every move, turn, entry and search asks before it changes a piece's place.

#include <array>
#include <cstdint>

#include "piece_catalogue.h"

namespace kubrano::rules {

inline constexpr int field_cols = 12;  // playable columns 0..11
inline constexpr int field_rows = 22;  // playable rows 0..21
inline constexpr int grid_cols = 13;   // column 12 is the right wall
inline constexpr int grid_rows = 23;   // row 22 is the floor
inline constexpr int wall_col = 12;
inline constexpr int floor_row = 22;
// A profile column is "high" when its top lies above this row (more than 6 rows of stack).
inline constexpr int high_col_row = 16;

enum class Side : std::uint8_t { player = 0, computer = 1 };

constexpr Side other(Side s) {
    return s == Side::player ? Side::computer : Side::player;
}

// 13 x 23 bytes, column by column: cell (c, r) is byte c*23 + r. Holds only 0 and 1.
class grid {
  public:
    static constexpr bool inside(int c, int r) {
        return c >= 0 && c < grid_cols && r >= 0 && r < grid_rows;
    }
    // A cell outside the grid reads as occupied, like the wall and the floor it lies beyond.
    std::uint8_t at(int c, int r) const { return inside(c, r) ? cells_[index(c, r)] : 1; }
    // Writes outside the playable area are dropped: the wall and the floor never change, and
    // nothing is ever written beyond the grid.
    void set(int c, int r, std::uint8_t v) {
        if (c >= 0 && c < field_cols && r >= 0 && r < field_rows) cells_[index(c, r)] = v ? 1 : 0;
    }
    // Empty playable area with the wall and the floor set.
    void clear();
    // Occupied cells of row r in columns 0..11.
    int count_row(int r) const {
        if (r < 0 || r >= grid_rows) return 0;
        int n = 0;
        for (int c = 0; c < field_cols; ++c) n += cells_[index(c, r)];
        return n;
    }
    bool row_full(int r) const { return count_row(r) == field_cols; }

    const std::array<std::uint8_t, grid_cols * grid_rows>& bytes() const { return cells_; }

  private:
    static constexpr std::size_t index(int c, int r) {
        return static_cast<std::size_t>(c * grid_rows + r);
    }
    std::array<std::uint8_t, grid_cols * grid_rows> cells_{};
};

struct side_rec {
    grid cells;
    std::uint8_t piece = 0;
    std::uint8_t col = 0;
    std::uint8_t row = 0;
    std::uint8_t next_piece = 0;
    std::uint8_t piece_in_play = 0;
    std::int32_t lines = 0;
    std::array<std::uint8_t, field_cols> col_top{};
    std::uint8_t stack_top = floor_row;
    std::uint8_t topped_out = 0;
    // The field profile; kept on the computer side only.
    std::uint8_t well_found = 0;
    std::uint8_t well_col = 0;
    std::uint8_t high_cols = 0;

    side_rec() { reset_field(); }
    // Empty grid, every column top on the floor, stack top on the floor.
    void reset_field();
};

// 1 when piece p with its box's top-left corner at (col, row) has a cell on an occupied cell of
// the grid or outside it; 0 when it fits. Inline: the search asks it thousands of times a piece.
inline std::uint8_t collides(const grid& g, int col, int row, int p) {
    for (const auto& [c, r] : shape(p).blocks)
        if (g.at(col + c, row + r)) return 1;
    return 0;
}
inline std::uint8_t collides(const side_rec& side, int col, int row, int p) {
    return collides(side.cells, col, row, p);
}

// The row a piece at (col, row) comes to rest on when it falls straight down: the last row before
// one step further would collide. The drop and the ghost piece both ask it, so the picture can
// never disagree with where a drop lands.
inline int landing_row(const grid& g, int col, int row, int p) {
    // The floor lies under every column, so the fall always ends.
    while (!collides(g, col, row + 1, p)) ++row;
    return row;
}

// For each column, the first occupied row searching from `from_row` down to the floor.
void rescan_col_top(side_rec& side, int from_row);

// The well rule: a column whose top lies more than two rows below that of each neighbour (of its
// one neighbour at the edges).
bool is_well(const std::array<std::uint8_t, field_cols>& col_top, int c);

// The computer's field profile recomputed from its column tops, as after a lock.
void recompute_profile(side_rec& side);

}  // namespace kubrano::rules
