// SPDX-License-Identifier: GPL-3.0-or-later
// The stronger search: it only picks placements that the computer's moves really reach, it looks
// at the next piece, and it plays the two-field game.

#include "computer/hard_search.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "computer/computer_moves.h"
#include "computer/reachable_placements.h"
#include "opponent_table.h"
#include "rules/piece_catalogue.h"
#include "support/fields.h"

namespace kubrano::computer {
namespace {

using Rows = std::vector<std::string>;
using Spot = std::tuple<int, int, int>;  // orientation, column, row where the piece locks

// The published weights, not the tuned ones, so that these cases do not move when Hard is tuned
// again.
const HardWeights& literature_weights = published_hard_weights;

rules::side_rec side_with(const Rows& bottom_rows, int piece, int next_piece = 0) {
    rules::side_rec side;
    testing::set_field(side, bottom_rows);
    side.piece = static_cast<std::uint8_t>(piece);
    side.next_piece = static_cast<std::uint8_t>(next_piece);
    return side;
}

std::set<Spot> listed(const Rows& bottom_rows, int piece, int fall_rows) {
    std::set<Spot> spots;
    const rules::side_rec side = side_with(bottom_rows, piece);
    for (const Placement& at : reachable_placements(FieldBits::from(side.cells), piece, fall_rows))
        spots.insert({at.orientation, at.column, at.row});
    return spots;
}

// Where one move timer tick leaves the piece that entered as `piece` and has fallen to `row`,
// when it is sent to (orientation, column); nothing when the tick does not lock it.
std::optional<Spot> one_tick(const Rows& bottom_rows, int piece, int row, int orientation,
                             int column) {
    testing::OpponentTable o;
    o.set_computer_field(bottom_rows);
    o.side().piece = static_cast<std::uint8_t>(piece);
    o.plan.target_orientation = static_cast<std::uint8_t>(orientation);
    set_rotations(o.t.state, o.plan);
    o.in_play(piece, rules::entry_col, row, column, orientation, o.plan.rotations_left);
    Timer2Timer(o.t.state, o.plan, o.t.ctx);
    if (o.side().piece_in_play) return std::nullopt;
    return Spot{o.side().piece, o.side().col, o.side().row};
}

// Every placement the list holds is where the move timer puts the piece in one tick from every
// row it may have fallen to, and every target the timer reaches so from all those rows is listed.
TEST(ReachablePlacements, AreExactlyWhereOneMoveTimerTickLocksThePiece) {
    const std::vector<Rows> fields{
        {},
        // A tower beside the entry and a ragged stack with an overhang.
        {"...#........", "...#........", "...#....#...", "...#...##..#", "#..#.####.##",
         "##.#.####.##", "####.#######"},
        // High on the right: turns and slides there are blocked within a few rows.
        {"........####", "........####", ".......#####", "......######", "......######",
         "......######", "......######", "......######", "......######", "......######",
         "#.....######", "##....######", "###.########", "###.########", "####.#######"},
        // Towers up to row 3 on both sides of the entry: a slide that passes at row 0 is
        // blocked once the piece has fallen.
        Rows(19, "..#.....#..."),
    };
    const int fall_rows = 2;
    for (std::size_t f = 0; f < fields.size(); ++f) {
        for (int piece = 0; piece < rules::drawable_orientations; ++piece) {
            SCOPED_TRACE("field " + std::to_string(f) + ", piece " + std::to_string(piece));
            const rules::side_rec side = side_with(fields[f], piece);
            int last_row = 0;
            while (last_row < fall_rows &&
                   rules::collides(side, rules::entry_col, last_row + 1, piece) == 0)
                ++last_row;
            std::set<Spot> want;
            for (int o = 0; o < rules::orientation_count; ++o) {
                for (int c = 0; c + rules::width(o) <= rules::field_cols; ++c) {
                    std::optional<Spot> first = one_tick(fields[f], piece, 0, o, c);
                    bool same_everywhere = first && std::get<0>(*first) == o;
                    for (int r = 1; r <= last_row && same_everywhere; ++r)
                        same_everywhere = one_tick(fields[f], piece, r, o, c) == first;
                    if (same_everywhere) want.insert(*first);
                }
            }
            EXPECT_EQ(listed(fields[f], piece, fall_rows), want);
        }
    }
}

// Sliding to column 0 passes column 3. A tower there whose top is row 3 lets a two-row piece
// pass at rows 0 and 1, but not once it has fallen two rows.
TEST(ReachablePlacements, CountOnlyTheRowsThePieceMayHaveFallen) {
    Rows tower(19, "...#........");
    const auto reaches_column_0 = [&tower](int fall_rows) {
        for (const Spot& s : listed(tower, 0, fall_rows))
            if (std::get<1>(s) == 0) return true;
        return false;
    };
    EXPECT_TRUE(reaches_column_0(0));
    EXPECT_TRUE(reaches_column_0(1));
    EXPECT_FALSE(reaches_column_0(2));
}

TEST(ReachablePlacements, NoneWhenTheEntryPlaceIsTaken) {
    Rows full_column(22, ".....#......");
    EXPECT_EQ(reachable_placements(FieldBits::from(side_with(full_column, 0).cells), 0, 2).count,
              0);
}

// Four rows full but for column 0, and a tower in column 2 between the well and the entry. A bar
// lying over the tower reaches the well; a tower up to row 2 blocks the way, and the well is not
// chosen even though it would clear four rows.
TEST(HardSearch, DoesNotChooseAPlaceItsMovesCannotReach) {
    const auto field_with_tower_top = [](int top_row) {
        Rows rows;
        for (int r = top_row; r < 18; ++r) rows.push_back("..#.........");
        for (int r = 0; r < 4; ++r) rows.push_back(".###########");
        return rows;
    };
    const auto low =
        best_hard_placement(side_with(field_with_tower_top(8), 17, 0), literature_weights, 2);
    ASSERT_TRUE(low);
    EXPECT_EQ(low->column, 0);
    EXPECT_EQ(low->orientation, 17);

    const auto high =
        best_hard_placement(side_with(field_with_tower_top(2), 17, 0), literature_weights, 2);
    ASSERT_TRUE(high);
    EXPECT_GT(high->column, 2);
}

// A T now and the square next, over a gap two wide and two deep. Alone, the T half fills the gap
// (and leaves its top open); seeing the square in the preview, Hard puts the T elsewhere and keeps
// the gap for the square, which clears both rows.
TEST(HardSearch, LooksAheadToAPairThatTheCurrentPieceAloneWouldNotPick) {
    const rules::side_rec side = side_with({"##########..", "##########.."}, 5, 0);
    const auto alone =
        best_hard_placement(side, literature_weights, 2, LookAhead::current_piece_only);
    const auto pair = best_hard_placement(side, literature_weights, 2, LookAhead::with_next_piece);
    ASSERT_TRUE(alone);
    ASSERT_TRUE(pair);
    EXPECT_EQ(alone->column, 10);
    EXPECT_LE(pair->column + rules::width(pair->orientation), 10);
}

// The two-field terms alone decide between dropping the standing bar into the gap in column 5
// and anywhere else: with a low stack a lone row cleared sends nothing and costs, two rows send
// one and pay; from high_stack_rows rows of stack up, any row cleared pays.
TEST(HardSearch, ClearsForAttacksWhileLowAndForAnyRowOnceHigh) {
    HardWeights versus{};
    versus.attack_rows = 1000;
    versus.cleared_rows_low = -400;
    versus.cleared_rows_high = 1000;
    versus.high_stack_rows = 10;
    const Rows one_row{"#####.######"};
    const Rows two_rows{"#####.######", "#####.######"};
    Rows high = Rows(11, "#...........");  // a column eleven rows high
    high.push_back("#####.######");        // makes twelve with this row
    struct Case {
        const char* name;
        Rows rows;
        bool into_the_gap;
    };
    const Case cases[] = {
        {"low stack, one row", one_row, false},
        {"low stack, two rows", two_rows, true},
        {"high stack, one row", high, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto at =
            best_hard_placement(side_with(c.rows, 17), versus, 2, LookAhead::current_piece_only);
        ASSERT_TRUE(at);
        EXPECT_EQ(at->orientation == 17 && at->column == 5, c.into_the_gap);
    }
}

}  // namespace
}  // namespace kubrano::computer
