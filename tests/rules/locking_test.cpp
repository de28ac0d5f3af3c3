// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/locking.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "rules/field_text.h"
#include "rules/piece_catalogue.h"
#include "support/fields.h"
#include "support/rules_table.h"

namespace kubrano::rules {
namespace {

using testing::field_from_bottom;
using testing::RulesTable;
using testing::set_field;

// Counts the calls that begin with the prefix. Searching backwards from position 0 can match only
// at the start, so "remove" counts removals for both sides, while a longer prefix pins down the
// side, the rows and the top.
int count(const std::vector<std::string>& calls, const std::string& prefix) {
    return static_cast<int>(std::count_if(
        calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
}

TEST(Locking, ShowDrawsThePieceAndChangesNothing) {
    RulesTable t;
    t.player().piece = 5;
    t.player().col = 3;
    t.player().row = 7;
    // This is a copy taken before the call, so later changes to the table's state can't hide a
    // difference.
    const GameState before = t.state;
    // Showing reports orientation, column and row to the output and leaves the grid and the stack
    // top as they were. Writing the cells is left to the lock, or a falling piece would leave a
    // trail of blocks.
    place_piece(t.state, Side::player, PlaceMode::show, t.ctx);
    ASSERT_EQ(t.out.shown[0].size(), 1U);
    EXPECT_EQ(t.out.shown[0][0], (PiecePlace{5, 3, 7}));
    EXPECT_EQ(field_text(t.state.player().cells), field_text(before.sides[0].cells));
    EXPECT_EQ(t.state.player().stack_top, before.sides[0].stack_top);
}

TEST(Locking, LockWithoutFullRowsChangesOnlyThePieceCellsAndTops) {
    // The rule is the same for both sides, so one body runs for each and picks the side's record,
    // name and output slot by the loop variable.
    for (Side side : {Side::player, Side::computer}) {
        RulesTable t;
        set_field(t.state.side(side), {"##.........."});
        t.state.side(side).lines = 7;
        t.lock(side, 9, 1, 18);  // J: .X / .X / XX, box columns 1..2, rows 18..20
        const side_rec& s = t.state.side(side);
        EXPECT_EQ(field_text(s.cells), field_from_bottom({"..#.........", "..#.........",
                                                          ".##.........", "##.........."}));
        // Tops change just where the piece landed: column 1 gets its cell at row 20, column 2 its
        // highest at 18, and column 0 keeps 21. The stack top follows the highest of them.
        EXPECT_EQ(s.col_top[1], 20);
        EXPECT_EQ(s.col_top[2], 18);
        EXPECT_EQ(s.col_top[0], 21);
        EXPECT_EQ(s.stack_top, 18);
        EXPECT_EQ(s.lines, 7);
        EXPECT_TRUE(t.out.sounds.empty());
        EXPECT_EQ(count(t.out.calls, "remove"), 0);
        EXPECT_EQ(count(t.out.calls, "raise"), 0);
        EXPECT_EQ(count(t.out.calls, "paint"), 4);
        // Each side's field is presented once after the lock, without a falling piece.
        ASSERT_EQ(t.out.shown[static_cast<int>(side)].size(), 1U);
        EXPECT_FALSE(t.out.shown[static_cast<int>(side)][0].has_value());
        const std::string who = side == Side::player ? "player" : "computer";
        // The event gives the orientation, then column and row of the box, then the number of
        // completed rows, and it is sent even when that number is 0.
        EXPECT_EQ(t.out.events, std::vector<std::string>{"locked " + who + " 9 at 1,18 rows 0"});
    }
}

TEST(Locking, LockPaintsEachCellWithThePieceTile) {
    RulesTable t;
    // Cells (9, 21) and (10, 21) stay empty under the piece. They get no paint call, since the
    // lock draws the four cells of the mask and not the whole box.
    t.lock(Side::player, 10, 9, 20);  // J: XXX / ..X at column 9 covers columns 9..11
    const std::vector<std::string> expected{"paint player 9,20 tile 3", "paint player 10,20 tile 3",
                                            "paint player 11,20 tile 3",
                                            "paint player 11,21 tile 3", "show player"};
    EXPECT_EQ(t.out.calls, expected);
    EXPECT_EQ(t.player().col_top[11], 20);
}

TEST(Locking, ComputerProfileIsRenewedAfterEveryLock) {
    RulesTable t;
    // A well is recorded by hand to show that a lock also clears one that is gone. An attack would
    // have kept it.
    t.computer().well_found = 1;
    t.computer().well_col = 4;
    // The square's top is row 20, two above the empty floor beside it, one short of the three rows
    // that make a well.
    t.lock(Side::computer, 0, 0, 20);  // a square on an empty floor: no well anywhere
    EXPECT_EQ(t.computer().well_found, 0);
    EXPECT_EQ(t.computer().well_col, 4);  // kept until a well is found

    // Column 1 is left three rows below both neighbours; the bar makes column 5 high.
    set_field(t.computer(), {"#.##########", "#.##########", "#.##########"});
    // The bar covers rows 15 to 18, and a top of 15 is just less than 16. Column 1 is still open,
    // so no row is completed and the stack stays as set.
    t.lock(Side::computer, standing_bar, 5, 15);
    EXPECT_EQ(t.computer().well_found, 1);
    EXPECT_EQ(t.computer().well_col, 1);
    EXPECT_EQ(t.computer().high_cols, 1);
}

TEST(Locking, BarIntoAWellOfDepthFourClearsFourRowsAtOnce) {
    RulesTable t;
    const char* full_but_0 = ".###########";
    set_field(t.player(), {full_but_0, full_but_0, full_but_0, full_but_0});
    t.player().lines = 10;
    t.lock(Side::player, standing_bar, 0, 18);

    // A removal is written as first row, number of rows and the stack top before it. Adjacent full
    // rows go in one call, and the second count makes sure that there is no other.
    EXPECT_EQ(count(t.out.calls, "remove player 18+4 top 18"), 1);
    EXPECT_EQ(count(t.out.calls, "remove"), 1);
    EXPECT_EQ(t.out.sounds, std::vector<std::string>{"four_lines_cleared"});
    EXPECT_EQ(t.player().lines, 14);
    EXPECT_EQ(t.out.lines_shown[Side::player], 14);
    EXPECT_EQ(field_text(t.player().cells), field_from_bottom({}));
    EXPECT_EQ(t.player().stack_top, 22);
    // Four rows go to the computer.
    EXPECT_EQ(count(t.out.calls, "raise computer 4 top 22"), 1);
    EXPECT_EQ(t.computer().stack_top, 18);
    ASSERT_EQ(t.out.attack_log.size(), 1U);
    EXPECT_EQ(t.out.attack_log[0].rows, 4);
    EXPECT_EQ(t.out.attack_log[0].victim_name, "Computer");
}

TEST(Locking, SplitClearRemovesRowsOneByOneAndSendsOnTheLast) {
    RulesTable t;
    // The third string, row 20, has a second gap in column 5. The bar therefore completes rows 18,
    // 19 and 21 and leaves 20 standing between them.
    set_field(t.player(), {".###########", ".###########", ".####.######", ".###########"});
    t.lock(Side::player, standing_bar, 0, 18);

    // 18 and 19 go first with nothing carried; 21 carries the total of three.
    std::vector<std::string> removals;
    for (const auto& c : t.out.calls)
        if (c.rfind("remove", 0) == 0 || c.rfind("raise", 0) == 0) removals.push_back(c);
    // With a gap between them the rows go singly, even the adjacent 18 and 19. They go from top to
    // bottom: taking a row out moves only what is above it, so 19 and 21 still name the right
    // rows. The recorded top sinks by one each time, 18, 19, 20. The one raise comes last, because
    // the attack waits for the full total: three rows send two.
    const std::vector<std::string> expected{"remove player 18+1 top 18",
                                            "remove player 19+1 top 19",
                                            "remove player 21+1 top 20", "raise computer 2 top 22"};
    EXPECT_EQ(removals, expected);
    // The row that was left at 20 drops to 21 when the last full row goes. Its column 0 was filled
    // by the bar and column 5 is still open, so the tops are 21 and 22.
    EXPECT_EQ(field_text(t.player().cells), field_from_bottom({"#####.######"}));
    EXPECT_EQ(t.player().stack_top, 21);
    EXPECT_EQ(t.player().col_top[5], 22);
    EXPECT_EQ(t.player().col_top[0], 21);
    EXPECT_EQ(t.player().lines, 3);
    EXPECT_EQ(t.out.lines_shown[Side::player], 3);
    // Three removals still make a single sound, and not the one for four rows.
    EXPECT_EQ(t.out.sounds, std::vector<std::string>{"line_cleared"});
    EXPECT_EQ(t.state.attack_count, 1);
    // One lock of three rows, and one attack carrying their total.
    const std::string bar = std::to_string(standing_bar);
    EXPECT_EQ(t.out.events, (std::vector<std::string>{"locked player " + bar + " at 0,18 rows 3",
                                                      "attack from player 2"}));
}

TEST(Locking, SplitPairSendsOneRowOnItsSecondRemoval) {
    RulesTable t;
    set_field(t.computer(), {"###########.", "#########...", "###########."});
    t.lock(Side::computer, standing_bar, 11, 19);  // completes rows 19 and 21, not 20
    // The two full rows are counted together although row 20 stays between them. Taken alone, each
    // would be a single row and would send nothing; the total of two sends one row with the second
    // removal.
    EXPECT_EQ(count(t.out.calls, "remove computer 19+1 top 19"), 1);
    EXPECT_EQ(count(t.out.calls, "remove computer 21+1 top 20"), 1);
    EXPECT_EQ(count(t.out.calls, "raise player 1 top 22"), 1);
    EXPECT_EQ(t.computer().lines, 2);
    EXPECT_EQ(t.out.lines_shown[Side::computer], 2);
    // The computer clears silently.
    EXPECT_TRUE(t.out.sounds.empty());
    const std::string bar = std::to_string(standing_bar);
    EXPECT_EQ(t.out.events, (std::vector<std::string>{"locked computer " + bar + " at 11,19 rows 2",
                                                      "attack from computer 1"}));
}

TEST(Locking, ThreeRowsLabelReadsTheOldCountPlusThree) {
    for (Side side : {Side::player, Side::computer}) {
        RulesTable t;
        const char* row = "###########.";
        set_field(t.state.side(side), {row, row, row});
        // A count of 41 shows that the label is built from the earlier total: 41 + 3 = 44, on both
        // sides. The three rows are adjacent, so one call removes 19 to 21.
        t.state.side(side).lines = 41;
        t.lock(side, standing_bar, 11, 18);
        EXPECT_EQ(t.out.lines_shown[side], 44);
        EXPECT_EQ(count(t.out.calls, std::string("remove ") +
                                         (side == Side::player ? "player" : "computer") + " 19+3"),
                  1);
    }
}

TEST(Locking, OneRowClearedMovesOnlyTheRowsAbove) {
    RulesTable t;
    set_field(t.player(), {
                              "...#........",  // row 15
                              "...#........", "...#........", "...#........",
                              "...#........",  // row 19
                              "##########..",  // row 20
                              ".###########",  // row 21
                          });
    ASSERT_EQ(t.player().stack_top, 15);
    // The square covers columns 10 and 11 in rows 19 and 20. Row 20 had just those two cells open;
    // row 21 is still open in column 0.
    t.lock(Side::player, 0, 10, 19);  // the square completes row 20 only

    // Rows 15 to 19 move down by one, with the upper half of the square now in row 20. Row 21 lies
    // under the removed row and must not move.
    EXPECT_EQ(field_text(t.player().cells), field_from_bottom({
                                                "...#........",  // row 16
                                                "...#........",
                                                "...#........",
                                                "...#........",
                                                "...#......##",  // row 20
                                                ".###########",
                                            }));
    EXPECT_EQ(t.player().stack_top, 16);
    EXPECT_EQ(t.player().col_top[3], 16);
    EXPECT_EQ(t.player().col_top[10], 20);
    EXPECT_EQ(t.player().col_top[0], 22);
    // A single row sends nothing, so the other side's field and the attack counter are untouched.
    EXPECT_EQ(t.state.attack_count, 0);
    EXPECT_EQ(field_text(t.computer().cells), field_from_bottom({}));
    EXPECT_EQ(t.out.sounds, std::vector<std::string>{"line_cleared"});
}

TEST(Locking, PictureOrderDiffersBetweenTheSides) {
    // The player sees the completed row for one presentation before it vanishes; the computer's
    // field is presented once, after its rows are gone.
    RulesTable t;
    set_field(t.player(), {".###########"});
    t.lock(Side::player, standing_bar, 0, 18);
    const std::vector<std::string> expected{"paint player 0,18 tile 1",
                                            "paint player 0,19 tile 1",
                                            "paint player 0,20 tile 1",
                                            "paint player 0,21 tile 1",
                                            "show player",
                                            "lines player 1",
                                            "sound line_cleared",
                                            "remove player 21+1 top 18",
                                            "show player"};
    // The first "show player" must come before the removal, or the full row would vanish without
    // having been seen. The label and the sound come between the two pictures. The removal gives
    // top 18, the row of the bar's upper end.
    EXPECT_EQ(t.out.calls, expected);

    RulesTable u;
    set_field(u.computer(), {".###########"});
    u.lock(Side::computer, standing_bar, 0, 18);
    // The same lock on the computer's side has no picture between paint and removal, so the one
    // presentation is also the last call.
    EXPECT_EQ(count(u.out.calls, "show computer"), 1);
    EXPECT_EQ(u.out.calls.back(), "show computer");
    EXPECT_EQ(count(u.out.calls, "remove computer 21+1 top 18"), 1);
}

TEST(Locking, PlayerLockThatTopsOutTheComputerEndsTheGameAtOnce) {
    RulesTable t;
    const char* row = "###########.";
    set_field(t.player(), {row, row});
    set_field(t.computer(), {"#...........", "#...........", "#..........."});
    t.computer().stack_top = 0;  // an upper bound: the stack may reach the top
    // Two completed rows send one, and one row is enough to top out a side whose stack top is 0.
    t.lock(Side::player, standing_bar, 11, 18);
    EXPECT_EQ(t.computer().topped_out, 1);
    EXPECT_EQ(t.out.winner, Side::player);
    // The game is stopped by the time the lock returns, so the caller needs no separate step to
    // end it.
    EXPECT_EQ(t.state.game_running, 0);
    EXPECT_EQ(t.out.marked_winners, std::vector<Side>{Side::player});
    EXPECT_TRUE(t.out.window_hidden);
    // The lock comes first, then the attack it sends, then the end that attack causes.
    const std::string bar = std::to_string(standing_bar);
    EXPECT_EQ(t.out.events,
              (std::vector<std::string>{"locked player " + bar + " at 11,18 rows 2",
                                        "attack from player 1", "game over, winner player"}));
}

}  // namespace
}  // namespace kubrano::rules
