// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A field as one word of bits per row, for the searches that try hundreds of fields per piece:
// a fit test, a lock and a row count are then a handful of word operations.

#include <array>
#include <cassert>
#include <cstdint>

#include "rules/field.h"

namespace kubrano::computer {

// Bit c is field column c.
using RowBits = std::uint16_t;
inline constexpr RowBits full_row_bits = (1U << rules::field_cols) - 1;

// The set bits of a value below 2^16. The search counts bits in almost every step; without a
// population count instruction in the build's target the library's own is a call each time,
// and this is a few inline operations.
constexpr int count_bits(unsigned x) {
    x = x - ((x >> 1) & 0x5555U);
    x = (x & 0x3333U) + ((x >> 2) & 0x3333U);
    x = (x + (x >> 4)) & 0x0F0FU;
    return static_cast<int>((x + (x >> 8)) & 0x1FU);
}

// The box rows of an orientation as bits, box column 1 at bit 0.
struct PieceBits {
    std::array<RowBits, 4> rows{};
    int width = 0;
    int height = 0;
    // Per box column (from 0): the box row of its bottom cell, from 1.
    std::array<std::int8_t, 4> lowest{};
};

// Built once from the piece catalogue, before main() runs.
extern const std::array<PieceBits, rules::orientation_count> piece_bits_table;

inline const PieceBits& piece_bits(int p) {
    assert(p >= 0 && p < rules::orientation_count);
    return piece_bits_table[static_cast<std::size_t>(p)];
}

// What one lock did: the rows it cleared and the piece's own cells among them.
struct LockResult {
    int cleared = 0;
    int own_cells_cleared = 0;
};

struct FieldBits {
    // Rows 0 (top) .. 21; the floor under row 21 is implied, as is the wall right of column 11.
    std::array<RowBits, rules::field_rows> rows{};
    // The topmost row holding a cell; 22 for an empty field.
    int top = rules::floor_row;

    static FieldBits from(const rules::grid& cells);

    // Whether orientation p fits with its box's top-left corner at (col, row): inside the
    // playable area and on empty cells only.
    bool fits(int p, int col, int row) const {
        const PieceBits& b = piece_bits(p);
        if (col < 0 || row < 0 || col + b.width > rules::field_cols) return false;
        if (row + b.height > rules::field_rows) return false;
        for (int j = 0; j < b.height; ++j)
            if (rows[static_cast<std::size_t>(row + j)] &
                (b.rows[static_cast<std::size_t>(j)] << col))
                return false;
        return true;
    }

    // The row of each column's topmost cell; 22 for an empty column.
    std::array<std::int8_t, rules::field_cols> column_tops() const;

    // Where p dropped from above the stack at `col` comes to rest (its box's top row), given the
    // column tops; negative when it would rest above the field.
    static int landing_row(const std::array<std::int8_t, rules::field_cols>& tops, int p, int col);

    // Writes p at (col, row) and removes the rows it completes, as a lock does.
    LockResult lock(int p, int col, int row);
};

// Rows sent to the other side for a lock that cleared n rows: 2 give 1, 3 give 2, 4 give 4.
int attack_rows_for(int cleared);

}  // namespace kubrano::computer
