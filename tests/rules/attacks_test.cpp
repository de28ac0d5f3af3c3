// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/attacks.h"

#include <gtest/gtest.h>

#include "rules/field_text.h"
#include "rules/piece_catalogue.h"
#include "support/fields.h"
#include "support/rules_table.h"

namespace kubrano::rules {
namespace {

using testing::field_from_bottom;
using testing::RulesTable;
using testing::set_field;

// Rows are sent by the total of the clear: two send one, three send two, and four send all four. A
// nonzero carried count takes the place of n as that total, so (n 1, carried 3) counts as three
// rows and sends two, although a single row is being removed at that moment.
TEST(Attacks, RowCountsDecideTheAttack) {
    struct Case {
        int n;
        int carried;
        int rows_sent;
    };
    const Case cases[] = {{1, 0, 0}, {2, 0, 1}, {3, 0, 2}, {4, 0, 4}, {1, 2, 1}, {1, 3, 2}};
    for (const auto& c : cases) {
        RulesTable t;
        send_attack(t.state, Side::player, c.n, c.carried, t.ctx);
        // An empty stack has its top on floor row 22, so the distance from 22 is the number of
        // rows received: four rows leave the top at 18.
        EXPECT_EQ(22 - t.computer().stack_top, c.rows_sent) << c.n << "/" << c.carried;
        // The counter goes up once per attack, whatever its size, and an attack of no rows leaves
        // it alone.
        EXPECT_EQ(t.state.attack_count, c.rows_sent ? 1 : 0);
        if (c.rows_sent == 0) {
            EXPECT_TRUE(t.out.calls.empty()) << "the victim is untouched";
            EXPECT_TRUE(t.out.events.empty());
        } else {
            EXPECT_EQ(t.out.events, std::vector<std::string>{"attack from player " +
                                                             std::to_string(c.rows_sent)});
        }
    }
}

// The entry's words and typefaces are the view's (tests/words).
TEST(Attacks, TwoRowsFromThePlayerWriteOneLogEntry) {
    // The two rows lie at 20 and 21, open in column 0. The bar covers rows 18 to 21 there and
    // completes both, which sends one row.
    RulesTable t;
    const char* row = ".###########";
    set_field(t.player(), {row, row});
    t.lock(Side::player, standing_bar, 0, 18);

    // An entry holds its number, the rows sent, the side that receives them, the receiver's name
    // and then the sender's name.
    const std::vector<AttackLogEntry> expected{{1, 1, Side::computer, "Computer", "Nick"}};
    EXPECT_EQ(t.out.attack_log, expected);
    EXPECT_EQ(t.computer().stack_top, 21);
}

TEST(Attacks, FourRowsFromTheComputerGoToThePlayer) {
    RulesTable t;
    const char* row = "###########.";
    set_field(t.computer(), {row, row, row, row});
    // The open column is 11 here, and the bar fills it in rows 18 to 21, so all four rows are
    // completed by one lock and all four are sent.
    t.lock(Side::computer, standing_bar, 11, 18);
    EXPECT_EQ(t.out.attack_log,
              (std::vector<AttackLogEntry>{{1, 4, Side::player, "Nick", "Computer"}}));
    EXPECT_EQ(t.player().stack_top, 18);
    // A received row has eleven blocks and one hole, so it can't be complete on arrival.
    for (int r = 18; r <= 21; ++r) EXPECT_EQ(t.player().cells.count_row(r), 11) << r;
}

TEST(Attacks, EntriesAreNumberedOverTheWholeGameInBothDirections) {
    RulesTable t;
    send_attack(t.state, Side::player, 2, 0, t.ctx);
    send_attack(t.state, Side::computer, 3, 0, t.ctx);
    // One row with nothing carried sends nothing and must not use up a number: the next entry is
    // 3, not 4.
    send_attack(t.state, Side::player, 1, 0, t.ctx);
    send_attack(t.state, Side::player, 1, 2, t.ctx);
    const std::vector<AttackLogEntry> expected{{1, 1, Side::computer, "Computer", "Nick"},
                                               {2, 2, Side::player, "Nick", "Computer"},
                                               {3, 1, Side::computer, "Computer", "Nick"}};
    EXPECT_EQ(t.out.attack_log, expected);
    EXPECT_EQ(t.state.attack_count, 3);
}

TEST(Attacks, NewRowsHaveOneHoleDrawnBeforeTheirTiles) {
    RulesTable t;
    // Row 21: hole 3, tiles for columns 0..11 but 3; row 20: hole 7, then its tiles.
    std::vector<std::uint32_t> draws{3};
    // A tile is the draw plus one. The fourth draw is 3 and belongs to column 4, because column 3
    // is the hole, so that cell is painted with tile 4.
    for (int i = 0; i < 11; ++i) draws.push_back(static_cast<std::uint32_t>(i % 5));
    draws.push_back(7);
    for (int i = 0; i < 11; ++i) draws.push_back(4);
    t.random = testing::ScriptedRandom(draws);
    set_field(t.computer(), {"##.........."});
    send_attack(t.state, Side::player, 3, 0, t.ctx);

    EXPECT_EQ(field_text(t.computer().cells),
              field_from_bottom({"##..........", "#######.####", "###.########"}));
    // The bounds show which draw is which: 12 picks the hole's column and 5 picks a tile. Drawing
    // the tiles first, or drawing one for the hole, would shift the rest of the sequence.
    std::vector<std::uint32_t> bounds{12};
    for (int i = 0; i < 11; ++i) bounds.push_back(5);
    bounds.push_back(12);
    for (int i = 0; i < 11; ++i) bounds.push_back(5);
    EXPECT_EQ(t.random.bounds, bounds);
    EXPECT_TRUE(t.random.seeds.empty()) << "no reseed inside an attack";
    // Row 21's tiles follow the draws from column 0; the hole gets none.
    EXPECT_EQ(t.out.calls[0], "raise computer 2 top 21");
    EXPECT_EQ(t.out.calls[1], "paint computer 0,21 tile 1");
    EXPECT_EQ(t.out.calls[4], "paint computer 4,21 tile 4");
    EXPECT_EQ(t.out.calls[12], "paint computer 0,20 tile 5");
    EXPECT_EQ(t.out.calls.back(), "show computer");
    // The old bottom row moves from 21 to 19. Column 7 is open at row 20 and column 3 at row 21,
    // so their tops are 21 and 20, while column 0 is topped by the old block at 19.
    EXPECT_EQ(t.computer().stack_top, 19);
    EXPECT_EQ(t.computer().col_top[7], 21);
    EXPECT_EQ(t.computer().col_top[3], 20);
    EXPECT_EQ(t.computer().col_top[0], 19);
}

TEST(Attacks, ToppingOutHappensOnlyWhenTheStackWouldLeaveTheField) {
    struct Case {
        int stack_top;
        int k;
        bool tops_out;
        int stack_top_after;
    };
    // A side tops out when its stack top is smaller than k: 1 - 2 would be row -1, while 2 - 2 is
    // row 0 and still fits. After topping out the stack top keeps its old value.
    const Case cases[] = {{1, 2, true, 1}, {2, 2, false, 0}, {0, 1, true, 0}, {4, 4, false, 0}};
    for (const auto& c : cases) {
        RulesTable t;
        // The cells are written straight into the grid, so the stack top has to be set by hand to
        // match them.
        t.computer().cells.set(5, c.stack_top, 1);
        t.computer().cells.set(5, 21, 1);
        t.computer().stack_top = static_cast<std::uint8_t>(c.stack_top);
        // This turns the wanted k back into a clear: k 1 and 2 need two and three rows, while k 4
        // comes from four rows.
        send_attack(t.state, Side::player, c.k == 4 ? 4 : c.k + 1, 0, t.ctx);
        EXPECT_EQ(t.computer().topped_out, c.tops_out ? 1 : 0) << c.stack_top;
        EXPECT_EQ(t.computer().stack_top, c.stack_top_after) << c.stack_top;
        // The block at the stack top moves up only when the side stays in the field.
        EXPECT_EQ(t.computer().cells.at(5, c.tops_out ? c.stack_top : c.stack_top - c.k), 1);
        // The new rows replace the bottom rows either way.
        for (int r = 22 - c.k; r < 22; ++r) EXPECT_EQ(t.computer().cells.count_row(r), 11);
    }
}

TEST(Attacks, OverflowEndsTheGameAfterTheLock) {
    RulesTable t;
    const char* row = "###########.";
    set_field(t.player(), {row, row, row});
    set_field(t.computer(), {"#..........."});
    // The only block is at row 21, but the attack goes by the recorded stack top. The three
    // completed rows send two, and two is more than 1, so the side tops out.
    t.computer().stack_top = 1;
    t.lock(Side::player, standing_bar, 11, 18);
    EXPECT_EQ(t.computer().topped_out, 1);
    EXPECT_EQ(t.out.winner, Side::player);
    EXPECT_EQ(t.out.marked_winners, std::vector<Side>{Side::player});
    EXPECT_EQ(t.out.sounds.back(), "you_won");
    EXPECT_EQ(t.computer().stack_top, 1);
    // The raise is reported even though the stack did not fit, and it gives the top as it was
    // before the attack.
    EXPECT_NE(std::find(t.out.calls.begin(), t.out.calls.end(), "raise computer 2 top 1"),
              t.out.calls.end());
}

TEST(Attacks, TheFallingPieceIsLiftedByTheWholeAttack) {
    struct Case {
        const char* what;
        int piece_row;
        int col_top;
        int k;
        int row_after;
    };
    // The free rows are col_top - row - 2, as the square is two high: 20 - 17 - 2 = 1. With fewer
    // free rows than k the piece goes up by all of k, not just by what is lacking, and stops at
    // row 0: from row 1 by two it ends at 0, not -1.
    const Case cases[] = {
        {"one free row, two rows received", 17, 20, 2, 15},
        {"two free rows, two received", 16, 20, 2, 16},
        {"lifted to the top at row 1", 1, 4, 2, 0},
        {"far above", 3, 20, 4, 3},
    };
    for (const auto& c : cases) {
        RulesTable t;
        // The square's lowest cell is in its box column 0; the column below it is 4.
        for (int r = c.col_top; r < 22; ++r) t.computer().cells.set(4, r, 1);
        t.computer().stack_top = static_cast<std::uint8_t>(c.col_top);
        // The lift depends on the top of the column under the piece, so the tops are read again
        // from row 0 after the cells were written directly.
        rescan_col_top(t.computer(), 0);
        t.computer().piece = 0;
        t.computer().col = 4;
        t.computer().row = static_cast<std::uint8_t>(c.piece_row);
        send_attack(t.state, Side::player, c.k == 4 ? 4 : c.k + 1, 0, t.ctx);
        EXPECT_EQ(t.computer().row, c.row_after) << c.what;
    }
}

TEST(Attacks, ComputerProfileKeepsAWellFoundEarlier) {
    RulesTable t;
    // An attack can find a well but doesn't clear one, whereas a lock does. One new row on an
    // empty field makes a dip of one at most, so the values set here must survive wherever the
    // hole falls.
    t.computer().well_found = 1;
    t.computer().well_col = 6;
    send_attack(t.state, Side::player, 2, 0, t.ctx);
    EXPECT_EQ(t.computer().well_found, 1);
    EXPECT_EQ(t.computer().well_col, 6);

    // A hole in column 0 under an empty field is a one-deep dip, no well; a deep one is found.
    RulesTable u;
    set_field(u.computer(), {"#.##########", "#.##########", "#.##########"});
    u.computer().well_found = 0;
    // The hole is drawn in column 1, right under the open column. Its top is then 22 against 18 on
    // both sides, a well four deep. Tops at 18 are too low to count as high columns.
    u.random = testing::ScriptedRandom({1});
    send_attack(u.state, Side::player, 2, 0, u.ctx);
    EXPECT_EQ(u.computer().well_found, 1);
    EXPECT_EQ(u.computer().well_col, 1);
    EXPECT_EQ(u.computer().high_cols, 0);
}

}  // namespace
}  // namespace kubrano::rules
