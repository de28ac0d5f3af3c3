// SPDX-License-Identifier: GPL-3.0-or-later
// Each strength fills the plan that the move timer carries out: Normal exactly as the ranked rules
// always did, Easy with a random reachable placement for one piece in four, Hard with its own
// search.

#include "computer/opponent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "computer/reachable_placements.h"
#include "opponent_table.h"
#include "rules/piece_catalogue.h"
#include "support/recording_output.h"

namespace kubrano::computer {
namespace {

using testing::OpponentTable;
using Rows = std::vector<std::string>;

const std::vector<Rows> fields{
    {},
    {"###.########", "###.########", "###.########"},
    {"......#.....", "#.....##...#", "##.####.#.##", "#####.######", "###.########"},
    {"##......##.#", "###.#..###.#", "#########..#", "#########.##", "#########.##"},
};

struct PlanFields {
    int rank, column, orientation, rotations, ready;
    std::size_t messages;
    friend bool operator==(const PlanFields&, const PlanFields&) = default;
};

std::ostream& operator<<(std::ostream& os, const PlanFields& p) {
    return os << "rank " << p.rank << " column " << p.column << " orientation " << p.orientation
              << " rotations " << p.rotations << " ready " << p.ready << " messages " << p.messages;
}

PlanFields fields_of(const OpponentTable& o) {
    return {o.plan.best_rank,      o.plan.target_column, o.plan.target_orientation,
            o.plan.rotations_left, o.plan.plan_ready,    o.t.out.messages.size()};
}

PlanFields ranked_rules_plan(const Rows& rows, int piece, int next) {
    OpponentTable o;
    o.set_computer_field(rows);
    o.enter_and_plan(piece, next);
    return fields_of(o);
}

TEST(Opponent, NormalIsTheRankedRulesAndDrawsNothing) {
    for (std::size_t f = 0; f < fields.size(); ++f) {
        for (int piece = 0; piece < rules::drawable_orientations; ++piece) {
            SCOPED_TRACE("field " + std::to_string(f) + ", piece " + std::to_string(piece));
            OpponentTable o;
            o.set_computer_field(fields[f]);
            o.enter_and_plan_as(Opponent{Strength::normal}, piece, 17);
            EXPECT_EQ(fields_of(o), ranked_rules_plan(fields[f], piece, 17));
            EXPECT_TRUE(o.t.random.bounds.empty());
        }
    }
}

// The first draw decides (0 of 0..3 plays at random), the second picks among the reachable
// placements in their listed order.
TEST(Opponent, EasyPlaysARandomReachablePlacementWhenItsFirstDrawIsZero) {
    const Rows& field = fields[2];
    const int piece = 9;
    OpponentTable probe;
    probe.set_computer_field(field);
    const Placements all = reachable_placements(FieldBits::from(probe.side().cells), piece, 2);
    ASSERT_GT(all.count, 3);

    struct Case {
        std::vector<std::uint32_t> draws;
        int placement;  // index into the reachable placements; -1 for the ranked rules' plan
    };
    const Case cases[] = {
        {{1}, -1},   {{2}, -1},   {{3}, -1},
        {{0, 0}, 0}, {{0, 3}, 3}, {{0, static_cast<std::uint32_t>(all.count - 1)}, all.count - 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.draws));
        OpponentTable o;
        o.set_computer_field(field);
        o.t.random = testing::ScriptedRandom(c.draws);
        o.enter_and_plan_as(Opponent{Strength::easy}, piece, 4);
        if (c.placement < 0) {
            EXPECT_EQ(fields_of(o), ranked_rules_plan(field, piece, 4));
            EXPECT_EQ(o.t.random.bounds, std::vector<std::uint32_t>{4});
        } else {
            const Placement& want = all.items[static_cast<std::size_t>(c.placement)];
            EXPECT_EQ(o.plan.target_column, want.column);
            EXPECT_EQ(o.plan.target_orientation, want.orientation);
            EXPECT_EQ(o.plan.rotations_left, want.rotations);
            EXPECT_EQ(o.plan.plan_ready, 1);
            EXPECT_NE(o.plan.best_rank, no_rank);
            EXPECT_EQ(o.t.random.bounds,
                      (std::vector<std::uint32_t>{4, static_cast<std::uint32_t>(all.count)}));
        }
    }
}

// Counts the draws that pick a placement, i.e. the pieces played at random.
class CountingRandom final : public rules::RandomSource {
  public:
    explicit CountingRandom(std::uint32_t seed) : inner_(seed) {}
    void reseed(std::uint32_t seed) override { inner_.reseed(seed); }
    std::uint32_t below(std::uint32_t n) override {
        if (n != easy_random_one_in) ++picks;
        return inner_.below(n);
    }
    int picks = 0;

  private:
    rules::Pcg32Random inner_;
};

TEST(Opponent, EasyPlaysAboutOnePieceInFourAtRandom) {
    CountingRandom random(20240611);
    const int pieces = 4000;
    for (int i = 0; i < pieces; ++i) {
        OpponentTable o;
        o.set_computer_field(fields[static_cast<std::size_t>(i) % fields.size()]);
        o.enter(i % rules::drawable_orientations, 0);
        plan_piece(Opponent{Strength::easy}, o.t.state, o.plan, o.t.out, random, 2);
    }
    const double share = static_cast<double>(random.picks) / pieces;
    EXPECT_GT(share, 0.22);
    EXPECT_LT(share, 0.28);
}

TEST(Opponent, HardFillsThePlanThatTheMoveTimerCarriesOut) {
    OpponentTable o;
    o.set_computer_field(fields[1]);
    // The standing bar into the well, three rows cleared.
    o.enter_and_plan_as(Opponent{Strength::hard}, 17, 0);
    EXPECT_EQ(o.plan.target_column, 3);
    EXPECT_EQ(o.plan.target_orientation, 17);
    EXPECT_EQ(o.plan.rotations_left, 0);
    EXPECT_EQ(o.plan.plan_ready, 1);
    EXPECT_EQ(o.plan.best_rank, best_possible_rank);
    EXPECT_TRUE(o.t.out.messages.empty());
    EXPECT_TRUE(o.t.random.bounds.empty());

    // A T that entered as 8 fits the slot pointing down (7), clearing both rows: three turns
    // forward, as the move timer only turns that way.
    OpponentTable t;
    t.set_computer_field({"####...#####", "#####.######"});
    t.enter_and_plan_as(Opponent{Strength::master}, 8, 0);
    EXPECT_EQ(t.plan.target_orientation, 7);
    EXPECT_EQ(t.plan.target_column, 4);
    EXPECT_EQ(t.plan.rotations_left, 3);
}

// Blocked where it entered, the piece has no reachable placement: the ranked rules plan it, and
// say so when they find nothing either.
TEST(Opponent, HardLeavesAPieceItCannotMoveToTheRankedRules) {
    const Rows blocked(22, ".....#......");
    for (const Strength s : {Strength::hard, Strength::master}) {
        for (const int piece : {0, 5, 17}) {
            SCOPED_TRACE(std::string(strength_name(s)) + ", piece " + std::to_string(piece));
            OpponentTable o;
            o.set_computer_field(blocked);
            o.enter_and_plan_as(Opponent{s}, piece, 0);
            EXPECT_EQ(fields_of(o), ranked_rules_plan(blocked, piece, 0));
        }
    }
}

}  // namespace
}  // namespace kubrano::computer
