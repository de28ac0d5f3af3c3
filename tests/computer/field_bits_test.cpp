// SPDX-License-Identifier: GPL-3.0-or-later
// The bit rows that the stronger search plays on: the measures it weighs, and locks that clear
// rows as the rules do.

#include "computer/field_bits.h"

#include <gtest/gtest.h>

#include <bit>
#include <ostream>
#include <string>
#include <vector>

#include "computer/field_features.h"
#include "rules/field.h"
#include "support/fields.h"

namespace kubrano::computer {
namespace {

using Rows = std::vector<std::string>;

FieldBits bits_of(const Rows& bottom_rows) {
    rules::side_rec side;
    testing::set_field(side, bottom_rows);
    return FieldBits::from(side.cells);
}

}  // namespace

std::ostream& operator<<(std::ostream& os, const FieldFeatures& f) {
    return os << "row transitions " << f.row_transitions << ", column transitions "
              << f.column_transitions << ", holes " << f.holes << ", well sums " << f.well_sums;
}

namespace {

TEST(FieldFeatures, MeasureTransitionsHolesAndWells) {
    struct Case {
        const char* name;
        Rows rows;
        // Row and column transitions, holes, well sums.
        FieldFeatures want;
    };
    const Case cases[] = {
        // Every empty row has two row changes (at the walls); every empty column one (at the
        // floor).
        {"empty", {}, {44, 12, 0, 0}},
        {"a gap in the bottom row is a well one deep", {"#####.######"}, {44, 12, 0, 1}},
        // The empty cell under column 0's block is a hole; as the left wall and column 1 are
        // filled beside it, it is also a well cell.
        {"a covered hole", {"#...........", ".###########"}, {44, 14, 1, 1}},
        {"a well three deep against the wall",
         {"###########.", "###########.", "###########."},
         {44, 12, 0, 1 + 2 + 3}},
        // Column 1 has two wells one deep, split by a block: 1 + 1, not 1 + 2.
        {"a well split by a block",
         {"#.#.........", "###.........", "#.#.........", "###........."},
         {48, 14, 1, 2}},
        // Two rows received from the other side under a cover: both holes count, and each is
        // a well cell between filled neighbours.
        {"rows with one hole each under a cover",
         {"######......", "#.##########", "##.#########"},
         {44, 16, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(measure_field(bits_of(c.rows)), c.want);
    }
}

TEST(FieldBits, LockClearsTheRowsItCompletesAndLowersTheRest) {
    struct Case {
        const char* name;
        Rows rows;
        int piece, col, row;
        int cleared, own_cells_cleared;
        Rows after;
    };
    const Case cases[] = {
        {"no row", {}, 0, 0, 20, 0, 0, {"##..........", "##.........."}},
        {"the bar into a well four deep",
         {"#.##########", "#.##########", "#.##########", "#.##########"},
         17,
         1,
         18,
         4,
         4,
         {}},
        // Rows 18, 19 and 21 complete, row 20 does not and comes down to row 21.
        {"a split clear",
         {"###########.", "###########.", "##########..", "###########."},
         17,
         11,
         18,
         3,
         3,
         {"##########.#"}},
        // The T's upper cell stays and comes down with the rows above.
        {"one row under a T", {"#....#......", "...#########"}, 5, 0, 20, 1, 3, {"##...#......"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FieldBits field = bits_of(c.rows);
        const LockResult got = field.lock(c.piece, c.col, c.row);
        EXPECT_EQ(got.cleared, c.cleared);
        EXPECT_EQ(got.own_cells_cleared, c.own_cells_cleared);
        const FieldBits want = bits_of(c.after);
        EXPECT_EQ(field.rows, want.rows);
        EXPECT_EQ(field.top, want.top);
    }
}

TEST(FieldBits, ColumnTopsAndWhereADroppedPieceRests) {
    const FieldBits field = bits_of({"..#.........", "..#.......#.", "###.......##"});
    const auto tops = field.column_tops();
    EXPECT_EQ(tops[0], 21);
    EXPECT_EQ(tops[2], 19);
    EXPECT_EQ(tops[3], 22);
    EXPECT_EQ(tops[10], 20);
    // The lying bar over columns 0..3 rests on column 2; the standing bar in column 3 on the
    // floor; the T pointing down (7) at columns 9..11 on column 10 with its lower cell.
    EXPECT_EQ(FieldBits::landing_row(tops, 18, 0), 18);
    EXPECT_EQ(FieldBits::landing_row(tops, 17, 3), 18);
    EXPECT_EQ(FieldBits::landing_row(tops, 7, 9), 18);
}

TEST(FieldBits, CountsTheBitsOfEverySixteenBitValue) {
    for (unsigned x = 0; x < 0x10000U; ++x) ASSERT_EQ(count_bits(x), std::popcount(x)) << x;
}

TEST(FieldBits, AttackRowsFollowTheRowsCleared) {
    const int sent[] = {0, 0, 1, 2, 4};
    for (int n = 0; n <= 4; ++n) EXPECT_EQ(attack_rows_for(n), sent[n]) << n << " rows";
}

}  // namespace
}  // namespace kubrano::computer
