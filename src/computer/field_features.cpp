// SPDX-License-Identifier: GPL-3.0-or-later
#include "computer/field_features.h"

#include <array>
#include <bit>

namespace kubrano::computer {

namespace {

// Bits 0 and 13 are the walls, bits 1..12 the columns.
int row_changes(RowBits row) {
    const unsigned walled = (static_cast<unsigned>(row) << 1) | 1U | (1U << 13);
    return std::popcount((walled ^ (walled >> 1)) & 0x1FFFU);
}

// Empty cells whose left and right neighbours are filled.
RowBits well_cells(RowBits row) {
    const unsigned left_filled = (static_cast<unsigned>(row) << 1) | 1U;
    const unsigned right_filled =
        (static_cast<unsigned>(row) >> 1) | (1U << (rules::field_cols - 1));
    return static_cast<RowBits>(~static_cast<unsigned>(row) & left_filled & right_filled &
                                full_row_bits);
}

// Twelve counters side by side, one per column, kept as bit planes: plane k holds bit k of every
// column's count, so that a whole row is added in a few word operations.
class ColumnCounts {
  public:
    void add(RowBits row) {
        unsigned carry = row;
        for (unsigned& plane : planes_) {
            const unsigned next = plane & carry;
            plane ^= carry;
            carry = next;
        }
    }
    // The sum of the counts of the columns in `columns`.
    int sum(RowBits columns) const {
        int total = 0;
        for (std::size_t k = 0; k < planes_.size(); ++k)
            total += std::popcount(planes_[k] & columns) << k;
        return total;
    }

  private:
    // Five planes count to 31, more than a column's 22 cells.
    std::array<unsigned, 5> planes_{};
};

}  // namespace

FieldFeatures measure_field(const FieldBits& field) {
    FieldFeatures f;
    // Empty rows above the stack: two row changes each, nothing else.
    f.row_transitions = 2 * field.top;
    RowBits above = 0;
    RowBits covered = 0;
    std::array<int, rules::field_cols> well_depth{};
    RowBits in_well = 0;
    ColumnCounts filled_above;
    for (int r = field.top; r < rules::field_rows; ++r) {
        const RowBits row = field.rows[static_cast<std::size_t>(r)];
        f.row_transitions += row_changes(row);
        f.column_transitions += std::popcount(static_cast<unsigned>(row ^ above));
        const auto holes = static_cast<RowBits>(~row & covered & full_row_bits);
        if (holes) {
            f.holes += std::popcount(static_cast<unsigned>(holes));
            f.hole_depths += filled_above.sum(holes);
            ++f.rows_with_holes;
        }
        filled_above.add(row);
        covered = static_cast<RowBits>(covered | row);
        above = row;

        const RowBits wells = well_cells(row);
        for (RowBits ended = in_well & ~wells; ended; ended &= static_cast<RowBits>(ended - 1))
            well_depth[static_cast<std::size_t>(std::countr_zero(ended))] = 0;
        for (RowBits w = wells; w; w &= static_cast<RowBits>(w - 1))
            f.well_sums += ++well_depth[static_cast<std::size_t>(std::countr_zero(w))];
        in_well = wells;
    }
    // The floor is filled.
    f.column_transitions += std::popcount(static_cast<unsigned>(above ^ full_row_bits));
    return f;
}

}  // namespace kubrano::computer
