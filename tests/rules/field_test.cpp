// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/field.h"

#include <gtest/gtest.h>

#include "rules/field_text.h"
#include "rules/piece_catalogue.h"
#include "support/fields.h"

namespace kubrano::rules {
namespace {

// An empty column has its top on the floor row, 22, so no separate mark for "empty" is needed and
// 22 minus a top is the height of the column.
TEST(Field, EmptySideHasWallFloorAndTopsOnTheFloor) {
    side_rec side;
    for (int r = 0; r <= floor_row; ++r) EXPECT_EQ(side.cells.at(wall_col, r), 1) << r;
    for (int c = 0; c <= wall_col; ++c) EXPECT_EQ(side.cells.at(c, floor_row), 1) << c;
    for (int c = 0; c < field_cols; ++c)
        for (int r = 0; r < field_rows; ++r) ASSERT_EQ(side.cells.at(c, r), 0);
    for (auto top : side.col_top) EXPECT_EQ(top, floor_row);
    EXPECT_EQ(side.stack_top, floor_row);
    // Stored column by column.
    EXPECT_EQ(side.cells.bytes()[wall_col * grid_rows + 0], 1);
    EXPECT_EQ(side.cells.bytes()[0 * grid_rows + floor_row], 1);
}

TEST(Field, WritesNeverTouchWallFloorOrBeyond) {
    side_rec side;
    // The wall and floor must stay filled because collision tests rely on them to stop a piece.
    // Clearing them is ignored, and so is writing outside the grid on either axis.
    side.cells.set(wall_col, 3, 0);
    side.cells.set(4, floor_row, 0);
    side.cells.set(-1, 3, 1);
    side.cells.set(3, -1, 1);
    side.cells.set(40, 40, 1);
    EXPECT_EQ(side.cells.at(wall_col, 3), 1);
    EXPECT_EQ(side.cells.at(4, floor_row), 1);
    EXPECT_EQ(side.cells.at(-1, 3), 1);  // outside reads as blocked
    // Row counts leave out the wall: row 3 has its wall block and still counts as 0. Otherwise a
    // row would look fuller than it is.
    EXPECT_EQ(side.cells.count_row(3), 0);
}

// The column and row give the top-left corner of the piece's box, and p is its orientation. An
// expected 1 means that the piece is blocked.
struct FitCase {
    const char* what;
    int col;
    int row;
    int p;
    int expected;
};

TEST(Field, CollidesOnAnEmptyField) {
    side_rec side;
    // Each orientation must fit at the entry column in row 0, including the lying bar, which is
    // reached by rotation and not by a draw.
    for (int p = 0; p < orientation_count; ++p) EXPECT_EQ(collides(side, entry_col, 0, p), 0) << p;
    // The pairs differ by one step across a border. A lying bar at column 8 covers 8 to 11 and
    // fits, while at 9 it would reach the wall in column 12. The square at (10, 20) ends exactly
    // at column 11 and row 21.
    const FitCase cases[] = {
        {"lying bar on the floor", 0, 21, lying_bar, 0},
        {"lying bar in the floor", 0, 22, lying_bar, 1},
        {"standing bar at the last column", 11, 0, standing_bar, 0},
        {"standing bar in the wall", 12, 0, standing_bar, 1},
        {"lying bar flush with the wall", 8, 5, lying_bar, 0},
        {"lying bar into the wall", 9, 5, lying_bar, 1},
        // Turned upright at row 21 the bar reaches below the floor row, beyond the grid.
        {"standing bar turned at the floor", 3, 21, standing_bar, 1},
        {"piece beyond the grid's corner", 12, 22, standing_bar, 1},
        {"square in the bottom-right corner", 10, 20, 0, 0},
    };
    for (const auto& fit : cases)
        EXPECT_EQ(collides(side, fit.col, fit.row, fit.p), fit.expected) << fit.what;
}

TEST(Field, CollidesWithASettledCell) {
    side_rec side;
    side.cells.set(4, 10, 1);
    EXPECT_EQ(collides(side, 3, 9, 0), 1);  // the square covers (3..4, 9..10)
    // At column 5 the square covers 5 and 6, so it passes directly beside the block in column 4.
    EXPECT_EQ(collides(side, 5, 9, 0), 0);
    EXPECT_EQ(collides(side, 4, 8, 17), 1);  // bar rows 8..11 cross row 10
    EXPECT_EQ(collides(side, 4, 11, 17), 0);
    // T pointing up (.X. / XXX) at (3, 9): its top cell (4, 9) misses, its row 10 hits.
    EXPECT_EQ(collides(side, 3, 9, 5), 1);
    // T pointing down (XXX / .X.) at (3, 8): cells (3..5, 8) and (4, 9) miss (4, 10).
    EXPECT_EQ(collides(side, 3, 8, 7), 0);
}

TEST(Field, ColumnTopRescanFindsTheFirstBlockFromTheStartRow) {
    side_rec side;
    // The last string is the bottom row, so these three fill rows 19 to 21. A column's top is its
    // highest block, and column 3, which has none, gets 22.
    testing::set_field(side, {
                                 "#...........",
                                 "#.#.........",
                                 "###.......##",
                             });
    EXPECT_EQ(side.stack_top, 19);
    EXPECT_EQ(side.col_top[0], 19);
    EXPECT_EQ(side.col_top[1], 21);
    EXPECT_EQ(side.col_top[2], 20);
    EXPECT_EQ(side.col_top[3], 22);
    EXPECT_EQ(side.col_top[11], 21);
}

// The tops are given directly and the grid stays empty, since the profile is worked out from
// col_top alone. In cases without a well, well_col here is not compared.
struct WellCase {
    const char* what;
    std::array<std::uint8_t, field_cols> tops;
    std::uint8_t well_found;
    std::uint8_t well_col;
    std::uint8_t high_cols;
};

// A well is a column whose top is at least three rows below that of each neighbour; at the edges
// the one neighbour is enough. 22 against 19 counts, 22 against 20 doesn't, and with 19 on the
// left and 21 on the right it fails too. The leftmost well wins. A column is high when its top is
// less than 16, so of 15, 16, 10 and 0 three count.
TEST(Field, ProfileFindsTheFirstWellAndCountsHighColumns) {
    const WellCase cases[] = {
        {"flat", {22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22}, 0, 0, 0},
        {"three deep in the middle", {19, 19, 22, 19, 19, 19, 19, 19, 19, 19, 19, 19}, 1, 2, 0},
        {"two deep is no well", {20, 20, 22, 20, 20, 20, 20, 20, 20, 20, 20, 20}, 0, 0, 0},
        {"deeper than only one neighbour",
         {19, 19, 22, 21, 19, 19, 19, 19, 19, 19, 19, 19},
         0,
         0,
         0},
        {"left edge", {22, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19}, 1, 0, 0},
        {"right edge", {19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 22}, 1, 11, 0},
        {"first of two wells", {15, 15, 15, 20, 15, 15, 15, 15, 15, 20, 15, 15}, 1, 3, 10},
        {"high columns above row 16", {15, 16, 10, 22, 22, 22, 22, 22, 22, 22, 22, 0}, 0, 0, 3},
    };
    for (const auto& w : cases) {
        side_rec side;
        side.col_top = w.tops;
        side.well_col = 9;  // kept when no well is found
        recompute_profile(side);
        EXPECT_EQ(side.well_found, w.well_found) << w.what;
        EXPECT_EQ(side.well_col, w.well_found ? w.well_col : 9) << w.what;
        EXPECT_EQ(side.high_cols, w.high_cols) << w.what;
    }
}

TEST(FieldText, RejectsMalformedFieldsAndKeepsTheSide) {
    side_rec side;
    // This block marks the side's old contents. The wide and odd lines are the last ones in their
    // texts, so a reader that stored rows as it went would have wiped it before finding the error.
    side.cells.set(0, 0, 1);
    std::string error;
    EXPECT_FALSE(read_field_text("............\n", side, error));
    EXPECT_NE(error.find("1 lines"), std::string::npos) << error;
    std::string wide = testing::field_from_bottom({"............."});
    EXPECT_FALSE(read_field_text(wide, side, error));
    EXPECT_NE(error.find("line 22"), std::string::npos) << error;
    std::string odd = testing::field_from_bottom({"....o......."});
    EXPECT_FALSE(read_field_text(odd, side, error));
    EXPECT_NE(error.find("'o'"), std::string::npos) << error;
    EXPECT_EQ(side.cells.at(0, 0), 1);
}

TEST(FieldText, RoundTripsWithWindowsLineEnds) {
    side_rec side;
    // X and # both read as a block, but a block is written back as #, so the text that comes out
    // differs from the one that went in.
    std::string text = testing::field_from_bottom({"X.#.........", "############"});
    std::string crlf;
    // Each line end becomes a carriage return and a line feed. If the reader kept the carriage
    // return, each row would be one character too wide.
    for (char ch : text) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    std::string error;
    ASSERT_TRUE(read_field_text(crlf, side, error)) << error;
    EXPECT_EQ(field_text(side.cells), testing::field_from_bottom({"#.#.........", "############"}));
}

}  // namespace
}  // namespace kubrano::rules
