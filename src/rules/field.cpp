#include "field.h"

#include "piece_catalogue.h"

namespace kubrano::rules {

void grid::clear() {
    cells_.fill(0);
    for (int r = 0; r < grid_rows; ++r) cells_[index(wall_col, r)] = 1;
    for (int c = 0; c < grid_cols; ++c) cells_[index(c, floor_row)] = 1;
}

int grid::count_row(int r) const {
    if (r < 0 || r >= grid_rows) return 0;
    int n = 0;
    for (int c = 0; c < field_cols; ++c) n += cells_[index(c, r)];
    return n;
}

void side_rec::reset_field() {
    cells.clear();
    col_top.fill(floor_row);
    stack_top = floor_row;
}

std::uint8_t collides(const grid& g, int col, int row, int p) {
    const piece_shape& s = shape(p);
    for (int i = 1; i <= s.width; ++i) {
        for (int j = s.height; j >= 1; --j) {
            if (s.mask(i, j) && g.at(col + i - 1, row + j - 1)) return 1;
        }
    }
    return 0;
}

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
        if (is_well(side.col_top, c) && !side.well_found) {
            side.well_found = 1;
            side.well_col = static_cast<std::uint8_t>(c);
        }
        if (side.col_top[static_cast<std::size_t>(c)] < high_col_row) ++side.high_cols;
    }
}

}  // namespace kubrano::rules
