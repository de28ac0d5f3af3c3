// SPDX-License-Identifier: GPL-3.0-or-later
#include "computer/field_bits.h"

#include <algorithm>
#include <bit>

#include "rules/piece_catalogue.h"

namespace kubrano::computer {

namespace {

std::array<PieceBits, rules::orientation_count> build_piece_bits() {
    std::array<PieceBits, rules::orientation_count> table{};
    for (int p = 0; p < rules::orientation_count; ++p) {
        PieceBits& b = table[static_cast<std::size_t>(p)];
        b.width = rules::width(p);
        b.height = rules::height(p);
        // A block's column and row count from 0 within the box, so shifting the row by a placement
        // column lines the bits up with field columns.
        for (const auto& [c, r] : rules::shape(p).blocks)
            b.rows[r] = static_cast<RowBits>(b.rows[r] | (1U << c));
        // lowest_cell_row takes box columns from 1, while the table is indexed from 0.
        for (int i = 1; i <= b.width; ++i)
            b.lowest[static_cast<std::size_t>(i - 1)] =
                static_cast<std::int8_t>(rules::lowest_cell_row(p, i));
    }
    return table;
}

}  // namespace

// The catalogue is a constant table, filled before any table like this one is built.
const std::array<PieceBits, rules::orientation_count> piece_bits_table = build_piece_bits();

FieldBits FieldBits::from(const rules::grid& cells) {
    FieldBits f;
    for (int r = 0; r < rules::field_rows; ++r) {
        RowBits bits = 0;
        for (int c = 0; c < rules::field_cols; ++c)
            if (cells.at(c, r)) bits = static_cast<RowBits>(bits | (1U << c));
        f.rows[static_cast<std::size_t>(r)] = bits;
        // Rows are read from the top down, so only the first row with a cell moves top off its
        // empty-field value.
        if (bits && f.top == rules::floor_row) f.top = r;
    }
    return f;
}

std::array<std::int8_t, rules::field_cols> FieldBits::column_tops() const {
    std::array<std::int8_t, rules::field_cols> tops;
    tops.fill(rules::floor_row);
    RowBits seen = 0;
    for (int r = top; r < rules::field_rows && seen != full_row_bits; ++r) {
        // Columns whose first filled cell lies in this row; masking out the seen ones keeps a
        // deeper cell from overwriting a top.
        RowBits fresh = static_cast<RowBits>(rows[static_cast<std::size_t>(r)] & ~seen);
        seen = static_cast<RowBits>(seen | fresh);
        while (fresh) {
            tops[static_cast<std::size_t>(std::countr_zero(fresh))] = static_cast<std::int8_t>(r);
            fresh = static_cast<RowBits>(fresh & (fresh - 1));
        }
    }
    return tops;
}

// The column that touches first decides, hence the minimum. As lowest counts from 1, a top of 22
// and a lowest of 2 give row 20, with cells down to row 21. The caller keeps col to col + width -
// 1 inside the field.
int FieldBits::landing_row(const std::array<std::int8_t, rules::field_cols>& tops, int p, int col) {
    const PieceBits& b = piece_bits(p);
    int row = rules::floor_row;
    for (int i = 0; i < b.width; ++i)
        row = std::min(
            row, tops[static_cast<std::size_t>(col + i)] - b.lowest[static_cast<std::size_t>(i)]);
    return row;
}

// Nothing is checked here: the whole box must lie inside the field, or the row index runs out of
// range.
LockResult FieldBits::lock(int p, int col, int row) {
    const PieceBits& b = piece_bits(p);
    LockResult result;
    for (int j = 0; j < b.height; ++j) {
        RowBits& r = rows[static_cast<std::size_t>(row + j)];
        const auto own = static_cast<RowBits>(b.rows[static_cast<std::size_t>(j)] << col);
        r = static_cast<RowBits>(r | own);
        if (r == full_row_bits) {
            ++result.cleared;
            result.own_cells_cleared += count_bits(own);
        }
    }
    top = std::min(top, row);
    if (result.cleared == 0) return result;
    // Rows below the piece stay; the rows above the cleared ones move down over them.
    int to = row + b.height - 1;
    // Since to never rises above from, each row is read before it is overwritten. With top 18 and
    // only row 21 full, rows 20, 19 and 18 move to 21, 20 and 19, to ends at 18, and row 18 is
    // emptied below.
    for (int from = to; from >= top; --from) {
        const RowBits r = rows[static_cast<std::size_t>(from)];
        if (r != full_row_bits) rows[static_cast<std::size_t>(to--)] = r;
    }
    for (int r = top; r <= to; ++r) rows[static_cast<std::size_t>(r)] = 0;
    top = to + 1;
    while (top < rules::field_rows && rows[static_cast<std::size_t>(top)] == 0) ++top;
    return result;
}

int attack_rows_for(int cleared) {
    // Indexed by the rows cleared; a single row sends nothing.
    static constexpr std::array<int, 5> sent{0, 0, 1, 2, 4};
    return sent[static_cast<std::size_t>(std::clamp(cleared, 0, 4))];
}

}  // namespace kubrano::computer
