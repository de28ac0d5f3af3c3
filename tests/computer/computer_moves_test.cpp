// SPDX-License-Identifier: GPL-3.0-or-later
#include "computer/computer_moves.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "opponent_table.h"
#include "rules/field_text.h"

namespace kubrano::computer {
namespace {

using rules::PiecePlace;
using testing::field_from_bottom;
using testing::OpponentTable;
using Rows = std::vector<std::string>;

// --- set_rotations -----------------------------------------------------------------------------

TEST(SetRotations, CountsForwardTurnsToTheTarget) {
    struct Case {
        int piece;
        int target;
        int rotations;
    };
    // clang-format off
    const Case cases[] = {
        {0, 0, 0},                                            // O never turns
        {1, 2, 1}, {2, 2, 0}, {3, 4, 1}, {4, 3, 1},           // two orientations: 1 when they
        {17, 18, 1}, {18, 17, 1}, {18, 18, 0},                // differ, else 0
        {5, 8, 3}, {8, 5, 1}, {5, 7, 2}, {7, 5, 2},           // four: (target - piece) mod 4
        {6, 6, 0}, {6, 5, 3}, {9, 12, 3}, {12, 9, 1}, {11, 10, 3},
        {13, 16, 3}, {16, 14, 2}, {14, 15, 1},
    };
    // clang-format on
    for (const Case& c : cases) {
        OpponentTable o;
        o.side().piece = static_cast<std::uint8_t>(c.piece);
        o.plan.target_orientation = static_cast<std::uint8_t>(c.target);
        o.plan.rotations_left = 9;
        set_rotations(o.t.state, o.plan);
        EXPECT_EQ(o.plan.rotations_left, c.rotations) << c.piece << " to " << c.target;
    }
}

TEST(SetRotations, TurningThatManyTimesReachesTheTarget) {
    // Every orientation of a kind reaches every other of the same kind.
    const std::vector<std::vector<int>> kinds{
        {0}, {1, 2}, {3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}, {17, 18}};
    for (const auto& kind : kinds) {
        for (int piece : kind) {
            for (int target : kind) {
                OpponentTable o;
                o.side().piece = static_cast<std::uint8_t>(piece);
                o.plan.target_orientation = static_cast<std::uint8_t>(target);
                set_rotations(o.t.state, o.plan);
                int p = piece;
                for (int k = 0; k < o.plan.rotations_left; ++k) p = rules::rotate_left(p);
                EXPECT_EQ(p, target) << piece << " to " << target;
            }
        }
    }
}

// --- computer_step -----------------------------------------------------------------------------

TEST(ComputerStep, FallsOneRowThenLocksWhenBlocked) {
    OpponentTable o;
    o.in_play(0, 0, 19, 0, 0, 0);
    computer_step(o.t.state, o.t.ctx);  // rows 20..21 are free
    EXPECT_EQ(o.side().row, 20);
    EXPECT_EQ(o.side().piece_in_play, 1);
    EXPECT_EQ(o.pieces_shown(), std::vector<PiecePlace>{(PiecePlace{0, 0, 20})});
    computer_step(o.t.state, o.t.ctx);  // the floor is under row 21
    EXPECT_EQ(o.side().piece_in_play, 0);
    EXPECT_EQ(rules::field_text(o.side().cells),
              field_from_bottom({"##..........", "##.........."}));
}

// --- Timer2Timer -------------------------------------------------------------------------------

TEST(Timer2Timer, TurnsShiftsAndDropsInOneTick) {
    // T entered as 6 on an empty field: the plan is 5 at column 0, three turns (6, 7, 8, 5).
    OpponentTable o;
    o.enter_and_plan(6);
    ASSERT_EQ(o.plan.rotations_left, 3);
    ASSERT_EQ(o.plan.target_column, 0);
    Timer2Timer(o.t.state, o.plan, o.t.ctx);
    const std::vector<PiecePlace> expected{{7, 5, 0}, {8, 5, 0}, {5, 5, 0}, {5, 4, 0},
                                           {5, 3, 0}, {5, 2, 0}, {5, 1, 0}, {5, 0, 0}};
    EXPECT_EQ(o.pieces_shown(), expected);
    EXPECT_EQ(o.plan.rotations_left, 0);
    EXPECT_EQ(o.side().piece_in_play, 0);
    // Dropped to row 20 from stack_top 22 and locked there.
    EXPECT_EQ(rules::field_text(o.side().cells),
              field_from_bottom({".#..........", "###........."}));
    EXPECT_FALSE(o.t.out.shown[1].back().has_value());  // the field after the lock
}

TEST(Timer2Timer, PlanAtTheEntryColumnDropsAtOnce) {
    OpponentTable o;
    o.in_play(0, 5, 0, 5, 0, 0);
    Timer2Timer(o.t.state, o.plan, o.t.ctx);
    EXPECT_TRUE(o.pieces_shown().empty());
    EXPECT_EQ(o.side().piece_in_play, 0);
    EXPECT_EQ(rules::field_text(o.side().cells),
              field_from_bottom({".....##.....", ".....##....."}));
}

TEST(Timer2Timer, BlockedTurnWaitsForALaterTick) {
    // A tower in columns 6..8 from row 2 (stack_top 2) stands beside the standing bar at column 5,
    // row 2: turned to lying there it would enter the tower.
    Rows rows(20, "......###...");
    OpponentTable o;
    o.set_computer_field(rows);
    ASSERT_EQ(o.side().stack_top, 2);
    o.in_play(17, 5, 2, 0, 18, 1);

    // First tick: the turn is refused, the bar slides unturned to column 0, no drop.
    Timer2Timer(o.t.state, o.plan, o.t.ctx);
    const std::vector<PiecePlace> slid{{17, 4, 2}, {17, 3, 2}, {17, 2, 2}, {17, 1, 2}, {17, 0, 2}};
    EXPECT_EQ(o.pieces_shown(), slid);
    EXPECT_EQ(o.side().piece, 17);
    EXPECT_EQ(o.plan.rotations_left, 1);
    EXPECT_EQ(o.side().piece_in_play, 1);

    // Second tick: at column 0 the turn fits; the bar is dropped and locked on the floor.
    Timer2Timer(o.t.state, o.plan, o.t.ctx);
    EXPECT_EQ(o.plan.rotations_left, 0);
    EXPECT_EQ(o.side().piece_in_play, 0);
    EXPECT_EQ(rules::field_text(o.side().cells).substr(21 * 13), "####..###...\n");
}

TEST(Timer2Timer, NothingHappensWithoutAPieceOrAPlanOrWhileAKeyIsHandled) {
    struct Case {
        const char* name;
        bool in_play;
        bool ready;
        bool key;
    };
    const Case cases[] = {
        {"locked, before the next entry", false, true, false},
        {"plan not ready", true, false, false},
        {"player's key being handled", true, true, true},
    };
    for (const Case& c : cases) {
        OpponentTable o;
        o.in_play(5, 5, 3, 0, 8, 3);
        o.side().piece_in_play = c.in_play;
        o.plan.plan_ready = c.ready;
        o.t.state.key_in_progress = c.key;
        Timer2Timer(o.t.state, o.plan, o.t.ctx);
        EXPECT_TRUE(o.t.out.calls.empty()) << c.name;
        EXPECT_EQ(o.side().piece, 5) << c.name;
        EXPECT_EQ(o.side().col, 5) << c.name;
        EXPECT_EQ(o.plan.rotations_left, 3) << c.name;
    }
}

// An output that reports a player's key arriving while the picture of the n-th step is shown.
class KeyDuringShow : public testing::RecordingOutput {
  public:
    KeyDuringShow(rules::GameState& state, int nth) : state_(state), nth_(nth) {}
    void show_field(rules::Side side, std::optional<PiecePlace> falling) override {
        RecordingOutput::show_field(side, falling);
        if (++count_ == nth_) state_.key_in_progress = 1;
    }

  private:
    rules::GameState& state_;
    int nth_;
    int count_ = 0;
};

TEST(Timer2Timer, AKeyDuringTheStepsEndsTheTick) {
    for (int nth : {1, 4}) {  // after the first turn; after the first shift
        OpponentTable o;
        KeyDuringShow out(o.t.state, nth);
        rules::RulesContext ctx{out, o.t.random};
        o.in_play(5, 5, 0, 2, 8, 3);
        Timer2Timer(o.t.state, o.plan, ctx);
        EXPECT_EQ(static_cast<int>(out.shown[1].size()), nth);
        EXPECT_EQ(o.plan.rotations_left, nth == 1 ? 2 : 0);
        EXPECT_EQ(o.side().col, nth == 1 ? 5 : 4);
        EXPECT_EQ(o.side().piece_in_play, 1);
    }
}

TEST(Timer2Timer, TurnNeverReachesIntoTheWall) {
    // The standing bar at column 11, far above the stack, is to lie at column 8. Lying at
    // column 11 it would reach columns 11..14, so the turn waits until the bar has slid to 8.
    OpponentTable o;
    o.in_play(17, 11, 2, 8, 18, 1);
    Timer2Timer(o.t.state, o.plan, o.t.ctx);
    const std::vector<PiecePlace> slid{{17, 10, 2}, {17, 9, 2}, {17, 8, 2}};
    EXPECT_EQ(o.pieces_shown(), slid);
    EXPECT_EQ(o.plan.rotations_left, 1);
    EXPECT_EQ(o.side().piece_in_play, 1);

    Timer2Timer(o.t.state, o.plan, o.t.ctx);
    EXPECT_EQ(o.side().piece_in_play, 0);
    EXPECT_EQ(rules::field_text(o.side().cells), field_from_bottom({"........####"}));
}

TEST(Timer2Timer, ShiftNeverReachesIntoTheWall) {
    // A T (three wide) steered to the previous piece's column 10, far above the stack: it stops
    // at column 9, the last where it fits, and is not dropped.
    OpponentTable o;
    o.in_play(5, 5, 1, 10, 0, 0);
    Timer2Timer(o.t.state, o.plan, o.t.ctx);
    const std::vector<PiecePlace> slid{{5, 6, 1}, {5, 7, 1}, {5, 8, 1}, {5, 9, 1}};
    EXPECT_EQ(o.pieces_shown(), slid);
    EXPECT_EQ(o.side().col, 9);
    EXPECT_EQ(o.side().piece_in_play, 1);
    EXPECT_EQ(rules::field_text(o.side().cells), field_from_bottom({}));
}

TEST(Timer2Timer, BlockedShiftWaitsWithoutDropping) {
    // A column of blocks at column 3 up to row 10 (stack_top 10) stops the O at row 9 on its way
    // left: it stays at column 4 and the tick ends.
    Rows rows(12, "...#........");
    OpponentTable o;
    o.set_computer_field(rows);
    o.in_play(0, 5, 9, 0, 0, 0);
    Timer2Timer(o.t.state, o.plan, o.t.ctx);
    EXPECT_EQ(o.pieces_shown(), std::vector<PiecePlace>{(PiecePlace{0, 4, 9})});
    EXPECT_EQ(o.side().col, 4);
    EXPECT_EQ(o.side().row, 9);
    EXPECT_EQ(o.side().piece_in_play, 1);
}

TEST(Timer2Timer, DropFirstPutsThePieceJustAboveStackTop) {
    // Blocks at (5,12) and (6,12) hang over empty rows, and the O stands under them at row 15
    // (as after a lift). The drop first sets it to row 10, just above stack_top 12, and it comes
    // to rest there on the blocks, not on the floor.
    Rows rows(10, "............");
    rows[0] = ".....##.....";
    OpponentTable o;
    o.set_computer_field(rows);
    ASSERT_EQ(o.side().stack_top, 12);
    o.in_play(0, 5, 15, 5, 0, 0);
    Timer2Timer(o.t.state, o.plan, o.t.ctx);
    EXPECT_EQ(o.side().piece_in_play, 0);
    EXPECT_EQ(o.side().cells.at(5, 10), 1);
    EXPECT_EQ(o.side().cells.at(6, 11), 1);
    EXPECT_EQ(o.side().cells.at(5, 20), 0);
}

// --- the plan carried out ----------------------------------------------------------------------

TEST(ComputerMoves, NoMoveSteersToThePreviousColumnUnturned) {
    // Tops alternate 22 and 20: nothing fits (see the search tests). The previous target was
    // column 7; the O slides there, drops to row 18 (column 7's top is 20) and locks.
    OpponentTable o;
    o.set_computer_field({".#.#.#.#.#.#", ".#.#.#.#.#.#"});
    o.plan.target_column = 7;
    o.plan.target_orientation = 13;
    o.enter_and_plan(0);
    ASSERT_EQ(o.plan.best_rank, no_rank);
    Timer2Timer(o.t.state, o.plan, o.t.ctx);
    EXPECT_EQ(o.side().piece_in_play, 0);
    EXPECT_EQ(rules::field_text(o.side().cells),
              field_from_bottom({".......##...", ".......##...", ".#.#.#.#.#.#", ".#.#.#.#.#.#"}));
}

TEST(ComputerMoves, BarPlannedIntoTheWellLandsInIt) {
    OpponentTable o;
    o.set_computer_field({"###.########", "###.########", "###.########"});
    o.enter_and_plan(17);
    ASSERT_EQ(o.plan.target_column, 3);
    Timer2Timer(o.t.state, o.plan, o.t.ctx);
    // The bar fills column 3 from row 18 to 21; rows 19..21 are then full and cleared, leaving
    // the bar's top cell on row 21.
    EXPECT_EQ(o.side().piece_in_play, 0);
    EXPECT_EQ(rules::field_text(o.side().cells), field_from_bottom({"...#........"}));
    EXPECT_EQ(o.side().lines, 3);
}

}  // namespace
}  // namespace kubrano::computer
