// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The measures of a field that the stronger search weighs, as the literature on these games
// defines them: transitions between filled and empty cells along rows and columns (the walls and
// the floor count as filled), covered holes, and wells.

#include "computer/field_bits.h"

namespace kubrano::computer {

struct FieldFeatures {
    // Filled/empty changes along each row, the walls counting as filled; an empty row has two.
    int row_transitions = 0;
    // Filled/empty changes down each column, from the empty space above to the floor.
    int column_transitions = 0;
    // Empty cells with a filled cell somewhere above them in their column.
    int holes = 0;
    // For every well (a run of empty cells down a column whose left and right neighbours are
    // filled, the walls counting as filled), 1 + 2 + ... + its depth.
    int well_sums = 0;

    friend bool operator==(const FieldFeatures&, const FieldFeatures&) = default;
};

FieldFeatures measure_field(const FieldBits& field);

}  // namespace kubrano::computer
