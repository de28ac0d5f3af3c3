// SPDX-License-Identifier: GPL-3.0-or-later
#include "computer/field_features.h"

#include <array>
#include <bit>

namespace kubrano::computer {

namespace {

// Per row of twelve cells: its filled cells, and its changes between filled and empty from wall
// to wall. Looked up, since a plan measures some three hundred fields.
struct RowTables {
    std::array<std::uint8_t, 1U << rules::field_cols> filled{};
    std::array<std::uint8_t, 1U << rules::field_cols> changes{};
};

constexpr RowTables make_row_tables() {
    RowTables t;
    for (unsigned row = 0; row < t.filled.size(); ++row) {
        t.filled[row] = static_cast<std::uint8_t>(count_bits(row));
        // Bits 0 and 13 are the walls, bits 1..12 the columns.
        const unsigned walled = (row << 1) | 1U | (1U << 13);
        t.changes[row] = static_cast<std::uint8_t>(count_bits((walled ^ (walled >> 1)) & 0x1FFFU));
    }
    return t;
}

constexpr RowTables row_tables = make_row_tables();

int filled(unsigned row) {
    return row_tables.filled[row & full_row_bits];
}

// Empty cells whose left and right neighbours are filled.
RowBits well_cells(RowBits row) {
    const unsigned left_filled = (static_cast<unsigned>(row) << 1) | 1U;
    const unsigned right_filled =
        (static_cast<unsigned>(row) >> 1) | (1U << (rules::field_cols - 1));
    return static_cast<RowBits>(~static_cast<unsigned>(row) & left_filled & right_filled &
                                full_row_bits);
}

}  // namespace

FieldFeatures measure_field(const FieldBits& field) {
    FieldFeatures f;
    // Empty rows above the stack: two row changes each, nothing else.
    f.row_transitions = 2 * field.top;
    RowBits above = 0;
    RowBits covered = 0;
    std::array<int, rules::field_cols> well_depth{};
    RowBits in_well = 0;
    for (int r = field.top; r < rules::field_rows; ++r) {
        const RowBits row = field.rows[static_cast<std::size_t>(r)];
        f.row_transitions += row_tables.changes[row];
        f.column_transitions += filled(static_cast<unsigned>(row ^ above));
        f.holes += filled(static_cast<unsigned>(~row & covered & full_row_bits));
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
    f.column_transitions += filled(static_cast<unsigned>(above ^ full_row_bits));
    return f;
}

}  // namespace kubrano::computer
