// SPDX-License-Identifier: GPL-3.0-or-later
#include "computer/placement_search.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "computer/computer_plan.h"
#include "opponent_table.h"

namespace kubrano::computer {
namespace {

using testing::OpponentTable;
using Rows = std::vector<std::string>;

// --- whole plans -------------------------------------------------------------------------------

struct PlanCase {
    const char* name;
    Rows bottom_rows;  // the last row is row 21; rows above are empty
    int piece;         // the orientation the piece entered in
    int next_piece;
    int rank;
    int column;
    int orientation;
    int rotations;
};

std::ostream& operator<<(std::ostream& os, const PlanCase& c) {
    return os << c.name;
}

class PlanPlacement : public ::testing::TestWithParam<PlanCase> {};

TEST_P(PlanPlacement, PicksTheExpectedTarget) {
    const PlanCase& c = GetParam();
    OpponentTable o;
    o.set_computer_field(c.bottom_rows);
    o.enter_and_plan(c.piece, c.next_piece);
    EXPECT_EQ(o.plan.best_rank, c.rank);
    EXPECT_EQ(o.plan.target_column, c.column);
    EXPECT_EQ(o.plan.target_orientation, c.orientation);
    EXPECT_EQ(o.plan.rotations_left, c.rotations);
    EXPECT_EQ(o.plan.plan_ready, 1);
    EXPECT_TRUE(o.t.out.messages.empty());
}

// Column tops are listed left to right where a field needs them to follow the reasoning.
const Rows empty_field{};

// Two wells: column 3 (3 deep) and column 9 (8 deep); the first from the left is the well.
const Rows two_wells{
    "........#.##",  // 14
    "........#.##",  // 15
    "........#.##",  // 16
    "........#.##",  // 17
    "........#.##",  // 18
    "###.#####.##",  // 19
    "###.#####.##",  // 20
    "###.#####.##",  // 21
};

// Tops 5 5 6 7 18 18 19 19 20 20 21 20 (column 11 has a hole at row 21); stack_top 5, no well.
const Rows danger_on_the_left{
    "##..........",  // 5
    "###.........",  // 6
    "####........",  // 7
    "####........",  // 8
    "####........",  // 9
    "####........",  // 10
    "####........",  // 11
    "####........",  // 12
    "####........",  // 13
    "####........",  // 14
    "####........",  // 15
    "####........",  // 16
    "####........",  // 17
    "######......",  // 18
    "########....",  // 19
    "##########.#",  // 20
    "###########.",  // 21
};

// Tops 22 20 22 20 5 5 20 22 20 22 20 22: the tower is the only flat pair, and every other pair
// differs by two rows.
const Rows danger_in_the_middle{
    "....##......",  // 5
    "....##......",  // 6
    "....##......",  // 7
    "....##......",  // 8
    "....##......",  // 9
    "....##......",  // 10
    "....##......",  // 11
    "....##......",  // 12
    "....##......",  // 13
    "....##......",  // 14
    "....##......",  // 15
    "....##......",  // 16
    "....##......",  // 17
    "....##......",  // 18
    "....##......",  // 19
    ".#.####.#.#.",  // 20
    ".#.####.#.#.",  // 21
};

// Tops 20 20 20 20 20 21 21 21 20 20 20 20; column 0 has a hole at row 21 under its top block.
const Rows covered_hole{
    "#####...####",  // 20
    ".###########",  // 21
};

// Tops 16 16 16 17 15 15 17 14 14 15 15 15, stack_top 14, no well, one hole per low row.
const Rows pit_without_well{
    ".......##...",  // 14
    "....##.#####",  // 15
    "###.##.#####",  // 16
    "###########.",  // 17
    "#########.##",  // 18
    "######.#####",  // 19
    "###.########",  // 20
    ".###########",  // 21
};

// Tops 14 14 14 14 21 21 14 14 14 14 14 18: nine high columns and a well at column 11. The O
// fits the gap at 4..5 down to row 19 and completes rows 19 and 20.
const Rows high_with_well{
    "####..#####.",  // 14
    "####..#####.",  // 15
    "####..#####.",  // 16
    "####..#####.",  // 17
    "####..######",  // 18
    "####..######",  // 19
    "####..######",  // 20
    ".###########",  // 21
};

// Tops alternate 22 and 20: no two neighbours are level, no gap is exactly one cell, and no row
// comes near full, so the O piece finds nothing at any rank.
const Rows nothing_fits{
    ".#.#.#.#.#.#",  // 20
    ".#.#.#.#.#.#",  // 21
};

INSTANTIATE_TEST_SUITE_P(
    Fields, PlanPlacement,
    ::testing::Values(
        // Every column is flush at depth 22; column 0 comes first and no later one is deeper.
        PlanCase{"EmptyFieldO", empty_field, 0, 0, 2, 0, 0, 0},
        // Pass 1 order 5, 7, 6, 8: the flat-bottomed 5 wins at column 0; 7 to 5 is 2 turns.
        PlanCase{"EmptyFieldT", empty_field, 7, 0, 2, 0, 5, 2},
        // Pass 1 order 12, 10, 9, 11: 12 is flat; 9 to 12 is 3 turns.
        PlanCase{"EmptyFieldJ", empty_field, 9, 0, 2, 0, 12, 3},
        // Pass 1 order 14, 16, 13, 15: 14 is flat; 13 to 14 is 1 turn.
        PlanCase{"EmptyFieldL", empty_field, 13, 0, 2, 0, 14, 1},
        // No S sits flush on a flat floor; pass 2 finds one gap under 3 at column 0.
        PlanCase{"EmptyFieldSEnteredAs3", empty_field, 3, 0, 20, 0, 3, 0},
        PlanCase{"EmptyFieldSEnteredAs4", empty_field, 4, 0, 20, 0, 3, 1},
        // Likewise Z: one gap under 1 at column 0.
        PlanCase{"EmptyFieldZEnteredAs2", empty_field, 2, 0, 20, 0, 1, 1},
        // The lying bar is tried first, flush at column 0; the standing bar is no deeper.
        PlanCase{"EmptyFieldBar", empty_field, 17, 0, 2, 0, 18, 1},
        // With a well the bar goes upright into the first well, however shallow.
        PlanCase{"BarIntoFirstWellUpright", two_wells, 17, 0, 1, 3, 17, 0},
        PlanCase{"LyingBarIntoFirstWell", two_wells, 18, 0, 1, 3, 17, 1},
        // Column 0 is flush at depth 21 (rank 2); the gap at 4..5 is deeper but clears exactly
        // one row while stack_top 21 > 8 with no well, which is skipped while rank 2 is held.
        PlanCase{"OneRowClearRanksBelowFlatSurface", Rows{"####..######"}, 0, 0, 2, 0, 0, 0},
        // The single-row clear found first is filed at rank 3; nothing later is as deep.
        PlanCase{"OneRowClearAloneIsRank3", Rows{"..##########"}, 0, 0, 3, 0, 0, 0},
        // Column 0 (top 5) sets danger: rank 5 as an edge column. Danger stays set, so the
        // deeper flush pairs at 4, 6 and 8 keep rank 5 instead of getting rank 2; the last and
        // deepest, column 8, is the pick.
        PlanCase{"DangerStaysSetForLaterColumns", danger_on_the_left, 0, 0, 5, 8, 0, 0},
        // Danger at column 4 with nothing found before: rank 24. Pass 2 finds no line and no
        // single gap (every other pair leaves two), so rank 24 stands.
        PlanCase{"DangerInTheMiddleIsRank24", danger_in_the_middle, 0, 0, 24, 4, 0, 0},
        // Orientation 5 at columns 5..7 would clear row 20 and uncover the hole under column 0;
        // it is skipped (one row, rank 2 held) but leaves opens_hole set, so the next record,
        // orientation 6 at column 4, is rank 1.
        PlanCase{"SkippedClearStillOpensHole", covered_hole, 5, 0, 1, 4, 6, 1},
        // Column 0 is flush (rank 2); column 4 would leave column 6 a pit 4 deep, and with no
        // well and stack_top 14 it is filed at rank 7 over the better rank held.
        PlanCase{"PitWithoutWellOverridesRank2", pit_without_well, 0, 0, 7, 4, 0, 0},
        // No T orientation is flush where the tops alternate. Pass 2 goes 5, 6, 7, 8: 5 leaves
        // 2 or more gaps everywhere, and 6 at column 1 (tops 20, 22) leaves exactly one, before
        // 7 (which would also leave one at column 1) is tried.
        PlanCase{"PassTwoTriesTInCatalogueOrder", nothing_fits, 5, 0, 20, 1, 6, 1},
        // More than 4 high columns and a well: the line-fill pre-pass runs first and files the
        // O completing exactly its two rows at rank 1.
        PlanCase{"PrePassFindsTheLineFirst", high_with_well, 0, 4, 1, 4, 0, 0},
        // With the bar coming next there is no pre-pass: the same place is only the deepest
        // flush candidate, rank 2 (it clears two rows, not one).
        PlanCase{"NoPrePassWhenTheBarComesNext", high_with_well, 0, 17, 2, 4, 0, 0}));

// The well pit rules: the only flat pair (4..5) leaves the well (column 6) beside it as a pit.
Rows well_pit_field(bool deep) {
    // Column 6 top 19 (pit 6 deep) or 20 (7 deep); holes at (0,21), (2,20), (8,19).
    return Rows{
        "....##......",                          // 15
        ".#.###.#.#.#",                          // 16
        ".#.###.#.#.#",                          // 17
        "######.#####",                          // 18
        deep ? "######.#.###" : "########.###",  // 19
        "##.#########",                          // 20
        ".###########",                          // 21
    };
}

struct WellPitCase {
    bool deep;
    int next_piece;
    int rank;
};

TEST(PlanPlacementWell, PitInTheWellRanksByDepthUnlessTheBarComesNext) {
    const WellPitCase cases[] = {
        {false, 0, 7},   // 19 - 13 = 6 rows deep: rank 7
        {true, 0, 8},    // 7 rows deep with stack_top 15 >= 11: rank 8
        {false, 17, 2},  // the bar comes next: no pit rule, the pair is an ordinary rank 2
    };
    for (const WellPitCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "deep " << c.deep << " next " << c.next_piece);
        OpponentTable o;
        o.set_computer_field(well_pit_field(c.deep));
        ASSERT_EQ(o.side().well_found, 1);
        ASSERT_EQ(o.side().well_col, 6);
        ASSERT_EQ(o.side().stack_top, 15);
        o.enter_and_plan(0, c.next_piece);
        EXPECT_EQ(o.plan.best_rank, c.rank);
        EXPECT_EQ(o.plan.target_column, 4);
        EXPECT_EQ(o.plan.target_orientation, 0);
    }
}

TEST(PlanPlacementFixtures, FieldsHaveTheStatedProfile) {
    // Guards the reasoning of the table above: the fields read as their comments say.
    struct Expect {
        const Rows* rows;
        std::array<int, 12> tops;
        int stack_top;
        bool well;
    };
    const Expect expects[] = {
        {&danger_on_the_left, {5, 5, 6, 7, 18, 18, 19, 19, 20, 20, 21, 20}, 5, false},
        {&danger_in_the_middle, {22, 20, 22, 20, 5, 5, 20, 22, 20, 22, 20, 22}, 5, false},
        {&covered_hole, {20, 20, 20, 20, 20, 21, 21, 21, 20, 20, 20, 20}, 20, false},
        {&pit_without_well, {16, 16, 16, 17, 15, 15, 17, 14, 14, 15, 15, 15}, 14, false},
        {&two_wells, {19, 19, 19, 22, 19, 19, 19, 19, 14, 22, 14, 14}, 14, true},
        {&high_with_well, {14, 14, 14, 14, 21, 21, 14, 14, 14, 14, 14, 18}, 14, true},
    };
    for (const Expect& e : expects) {
        OpponentTable o;
        o.set_computer_field(*e.rows);
        for (int c = 0; c < 12; ++c) EXPECT_EQ(o.side().col_top[c], e.tops[c]) << "column " << c;
        EXPECT_EQ(o.side().stack_top, e.stack_top);
        EXPECT_EQ(o.side().well_found, e.well ? 1 : 0);
    }
}

TEST(PlanPlacementNoMove, ShowsTheMessageAndKeepsThePreviousTarget) {
    OpponentTable o;
    o.set_computer_field(nothing_fits);
    o.plan.target_column = 7;  // the previous piece's plan
    o.plan.target_orientation = 13;
    o.enter_and_plan(0);
    EXPECT_EQ(o.plan.best_rank, no_rank);
    EXPECT_EQ(o.plan.plan_ready, 1);
    EXPECT_EQ(o.plan.target_column, 7);
    EXPECT_EQ(o.plan.target_orientation, 13);
    EXPECT_EQ(o.plan.rotations_left, 0);
    EXPECT_EQ(o.t.out.messages, std::vector<std::string>{"error, no move found"});
}

TEST(PlanPlacementNoMove, FreshPlanTargetsColumnZero) {
    OpponentTable o;
    o.set_computer_field(nothing_fits);
    o.enter_and_plan(0);
    EXPECT_EQ(o.plan.best_rank, no_rank);
    EXPECT_EQ(o.plan.target_column, 0);
    EXPECT_EQ(o.plan.target_orientation, 0);
}

TEST(EntryReset, ResetsTheSearchButKeepsTablesAndTarget) {
    computer_plan plan;
    plan.best_rank = 3;
    plan.best_column[3] = 9;
    plan.best_orientation[3] = 11;
    plan.best_top = 17;
    plan.max_full_rows = 2;
    plan.opens_hole = 1;
    plan.plan_ready = 1;
    plan.rotations_left = 2;
    plan.target_column = 9;
    plan.target_orientation = 11;
    reset_plan_for_entry(plan);
    EXPECT_EQ(plan.best_rank, 25);
    EXPECT_EQ(plan.best_top, 0);
    EXPECT_EQ(plan.max_full_rows, 0);
    EXPECT_EQ(plan.opens_hole, 0);
    EXPECT_EQ(plan.plan_ready, 0);
    EXPECT_EQ(plan.rotations_left, 0);
    EXPECT_EQ(plan.best_column[3], 9);
    EXPECT_EQ(plan.best_orientation[3], 11);
    EXPECT_EQ(plan.target_column, 9);
    EXPECT_EQ(plan.target_orientation, 11);
}

// --- search_orientation: equal depths ----------------------------------------------------------

TEST(SearchOrientation, WiderOrientationReplacesRank2OfEqualDepth) {
    OpponentTable o;
    search_orientation(o.side(), o.plan, 9, SearchPass::first);  // J, two wide, flat
    ASSERT_EQ(o.plan.best_rank, 2);
    ASSERT_EQ(o.plan.best_column[2], 0);
    ASSERT_EQ(o.plan.best_top, 22);
    // 12 is three wide and as deep at column 0: it replaces 9. At column 1 it is no wider than
    // itself, so column 0 stays.
    search_orientation(o.side(), o.plan, 12, SearchPass::first);
    EXPECT_EQ(o.plan.best_rank, 2);
    EXPECT_EQ(o.plan.best_column[2], 0);
    EXPECT_EQ(o.plan.best_orientation[2], 12);
}

TEST(SearchOrientation, NarrowerOrientationOfEqualDepthDoesNotReplace) {
    OpponentTable o;
    search_orientation(o.side(), o.plan, 12, SearchPass::first);
    search_orientation(o.side(), o.plan, 9, SearchPass::first);
    EXPECT_EQ(o.plan.best_rank, 2);
    EXPECT_EQ(o.plan.best_column[2], 0);
    EXPECT_EQ(o.plan.best_orientation[2], 12);
}

TEST(SearchOrientation, WiderRuleOnlyAppliesWhileRank2IsHeld) {
    OpponentTable o;
    o.plan.best_rank = 3;  // a two-wide candidate at depth 22 held at rank 3
    o.plan.best_column[3] = 7;
    o.plan.best_orientation[3] = 9;
    o.plan.best_top = 22;
    search_orientation(o.side(), o.plan, 12, SearchPass::first);
    EXPECT_EQ(o.plan.best_rank, 3);
    EXPECT_EQ(o.plan.best_column[3], 7);
    EXPECT_EQ(o.plan.best_orientation[3], 9);
}

TEST(SearchOrientation, DoesNothingOnceRank1IsHeld) {
    OpponentTable o;
    o.plan.best_rank = 1;
    o.plan.best_column[1] = 6;
    search_orientation(o.side(), o.plan, 0, SearchPass::first);
    search_orientation(o.side(), o.plan, 0, SearchPass::second);
    EXPECT_EQ(o.plan.best_rank, 1);
    EXPECT_EQ(o.plan.best_column[1], 6);
    EXPECT_EQ(o.plan.best_top, 0);
}

// --- line_fill_test ----------------------------------------------------------------------------

TEST(LineFillTest, FloorCountsAsAThirdFullRow) {
    // The O lands in the gap at 4..5 on the floor: rows 20 and 21 complete, and the floor row
    // below them reads as a third, so full = 3 differs from fill_rows 2: rank 3, not 1.
    OpponentTable o;
    o.set_computer_field({"####..######", "####..######"});
    line_fill_test(o.side(), o.plan, 4, 0, FillMode::complete);
    EXPECT_EQ(o.plan.best_rank, 3);
    EXPECT_EQ(o.plan.best_column[3], 4);
    EXPECT_EQ(o.plan.max_full_rows, 0);
}

TEST(LineFillTest, CompletingExactlyTheCountedRowsIsRank1) {
    // The same gap one row up: the O lands at row 19 (blocked by row 21 at column 4), rows 19
    // and 20 complete and row 21 has 11 cells, so full = fill_rows = 2.
    OpponentTable o;
    o.set_computer_field({"####..######", "####..######", ".###########"});
    line_fill_test(o.side(), o.plan, 4, 0, FillMode::complete);
    EXPECT_EQ(o.plan.best_rank, 1);
    EXPECT_EQ(o.plan.best_column[1], 4);
    EXPECT_EQ(o.plan.max_full_rows, 2);
}

TEST(LineFillTest, NearlyRecordsRank4WhateverRankIsHeld) {
    // O at 4..5 lands on the floor: row 20 has 2, row 21 12, the floor 12: 26 >= 22.
    OpponentTable o;
    o.set_computer_field({"####..######"});
    o.plan.best_rank = 2;
    line_fill_test(o.side(), o.plan, 4, 0, FillMode::nearly);
    EXPECT_EQ(o.plan.best_rank, 4);
    EXPECT_EQ(o.plan.best_column[4], 4);
    EXPECT_EQ(o.plan.best_top, 22);
    // Not deeper than best_top any more: nothing changes.
    o.plan.best_rank = 2;
    line_fill_test(o.side(), o.plan, 4, 0, FillMode::nearly);
    EXPECT_EQ(o.plan.best_rank, 2);
}

TEST(LineFillTest, SkipsOneRowPiecesAndTheStandingBar) {
    OpponentTable o;
    o.set_computer_field({"####.#######", "####.#######", "####.#######", "####.#######"});
    for (int p : {17, 18, 3, 5, 9, 12, 13, 14}) {
        line_fill_test(o.side(), o.plan, 4, p, FillMode::complete);
        line_fill_test(o.side(), o.plan, 4, p, FillMode::nearly);
    }
    EXPECT_EQ(o.plan.best_rank, no_rank);
}

// --- clear_count -------------------------------------------------------------------------------

TEST(ClearCount, CountsTheRowsTheLowestTwoPieceRowsComplete) {
    struct Case {
        Rows rows;
        int c;
        int p;
        int expected;
    };
    const Case cases[] = {
        {{"####..######"}, 4, 0, 1},                  // row 21 completes
        {{"####..######", "####..######"}, 4, 0, 2},  // rows 20 and 21
        {{"###...######"}, 3, 0, 0},                  // row 21 stays one cell short
        {{"####...#####", "#####.######"}, 4, 7, 2},  // T pointing down fills both
        {{}, 0, 18, 0},                               // lying bar on an empty floor
    };
    for (const Case& k : cases) {
        OpponentTable o;
        o.set_computer_field(k.rows);
        const int r = reference_top(o.side(), k.c, k.p);
        EXPECT_EQ(clear_count(o.side(), o.plan, k.c, k.p, r), k.expected);
        EXPECT_EQ(o.plan.opens_hole, 0);
    }
}

TEST(ClearCount, RowAboveTheFieldReadsEmpty) {
    // O at columns 0..1 with depth r = 2 completes rows 1 and 0. Column 5's top is row 0 with
    // an empty cell at row 2: clearing rows 0 and 1 uncovers it. The scan reads row r - 3 = -1,
    // above the field, as empty.
    Rows rows{
        "..##########",  // 0
        "..##########",  // 1
        "#####.######",  // 2
    };
    for (int r = 3; r < 22; ++r) rows.push_back("###########.");
    OpponentTable o;
    o.set_computer_field(rows);
    ASSERT_EQ(o.side().col_top[0], 2);
    ASSERT_EQ(o.side().col_top[5], 0);
    EXPECT_EQ(clear_count(o.side(), o.plan, 0, 0, 2), 2);
    EXPECT_EQ(o.plan.opens_hole, 1);
}

TEST(ClearCount, NothingBelowRow2) {
    OpponentTable o;
    EXPECT_EQ(clear_count(o.side(), o.plan, 0, 0, 1), 0);
    EXPECT_EQ(clear_count(o.side(), o.plan, 0, 0, 0), 0);
}

TEST(ClearCount, OneRowClearOpensACoveredHole) {
    // O at 5..6 completes row 20; column 0's only cell above its hole at row 21 is in row 20.
    OpponentTable o;
    o.set_computer_field({"#####..#####", ".###########"});
    EXPECT_EQ(clear_count(o.side(), o.plan, 5, 0, 21), 1);
    EXPECT_EQ(o.plan.opens_hole, 1);
}

TEST(ClearCount, HoleScanSkipsThePieceAndTheColumnRightOfIt) {
    // As above, but the covered hole is in column 7, right next to the piece at 5..6.
    OpponentTable o;
    o.set_computer_field({"#####..#####", "#######.####"});
    EXPECT_EQ(clear_count(o.side(), o.plan, 5, 0, 21), 1);
    EXPECT_EQ(o.plan.opens_hole, 0);
}

// --- gap_count ---------------------------------------------------------------------------------

TEST(GapCount, CountsCellsLeftEmptyUnderAStraightDrop) {
    struct Case {
        Rows rows;
        int c;
        int p;
        std::optional<int> expected;
    };
    const Case cases[] = {
        {{}, 0, 3, 1},                                // S on the floor: one under its right end
        {{}, 0, 1, 1},                                // Z: one under its left end
        {{}, 0, 0, 0},                                // O on the floor
        {{}, 0, 18, 0},                               // lying bar
        {{".#..........", ".#.........."}, 0, 0, 2},  // O over tops 22, 20
        {{".#..........", ".#..........", ".#.........."}, 0, 0, std::nullopt},  // 3: rejected
        {{".##.........", ".##........."}, 0, 12, 2},            // J flat over 22, 20, 20
        {{"..#.........", "..#........."}, 0, 5, std::nullopt},  // T over 22, 22, 20: 2 + 2
    };
    for (const Case& k : cases) {
        OpponentTable o;
        o.set_computer_field(k.rows);
        EXPECT_EQ(gap_count(o.side(), k.c, k.p), k.expected) << "c " << k.c << " p " << k.p;
    }
}

}  // namespace
}  // namespace kubrano::computer
