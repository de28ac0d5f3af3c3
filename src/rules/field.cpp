// SPDX-License-Identifier: GPL-3.0-or-later
#include "field.h"

#include "piece_catalogue.h"

namespace kubrano::rules {

// Resets a field and derives column tops from its cells, then the well and high-column profile
// from those tops, so the tops must be current before the profile is recomputed. Rows count
// downward: a larger top means a lower column. The border goes straight into cells_ because set()
// drops writes there.
void grid::clear() {
    cells_.fill(0);
    for (int r = 0; r < grid_rows; ++r) cells_[index(wall_col, r)] = 1;
    for (int c = 0; c < grid_cols; ++c) cells_[index(c, floor_row)] = 1;
}

void side_rec::reset_field() {
    cells.clear();
    col_top.fill(floor_row);
    stack_top = floor_row;
}

// Cells above from_row are not seen, so it must not lie below the stack's top.
void rescan_col_top(side_rec& side, int from_row) {
    if (from_row < 0) from_row = 0;
    for (int c = 0; c < field_cols; ++c) {
        int r = from_row;
        while (r < floor_row && !side.cells.at(c, r)) ++r;
        side.col_top[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(r);
    }
}

bool is_well(const std::array<std::uint8_t, field_cols>& t, int c) {
    auto top = [&t](int i) { return static_cast<int>(t[static_cast<std::size_t>(i)]); };
    if (c == 0) return top(0) - top(1) > 2;
    if (c == field_cols - 1) return top(c) - top(c - 1) > 2;
    return top(c) - top(c - 1) > 2 && top(c) - top(c + 1) > 2;
}

void recompute_profile(side_rec& side) {
    side.well_found = 0;
    side.high_cols = 0;
    for (int c = 0; c < field_cols; ++c) {
        // The leftmost well wins; without one, well_col keeps its old value.
        if (is_well(side.col_top, c) && !side.well_found) {
            side.well_found = 1;
            side.well_col = static_cast<std::uint8_t>(c);
        }
        if (side.col_top[static_cast<std::size_t>(c)] < high_col_row) ++side.high_cols;
    }
}

}  // namespace kubrano::rules
