// SPDX-License-Identifier: GPL-3.0-or-later
// The computer's strength is read at each game start: it sets the move timer and chooses the
// search that plans every piece. The autopilot can play the player's side as a strength would.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "computer/hard_search.h"
#include "computer/placement_search.h"
#include "computer/reachable_placements.h"
#include "play/player_autopilot.h"
#include "rules/piece_catalogue.h"
#include "rules/silent_output.h"
#include "support/fields.h"
#include "support/play_fakes.h"

namespace kubrano::play {
namespace {

using computer::Strength;
using testing::PlayTable;

TEST(ComputerStrength, TheMoveTimerFollowsTheStrengthTakenAtEachStart) {
    struct Case {
        Strength strength;
        int move_ms;
    };
    const Case cases[] = {{Strength::easy, 3000},
                          {Strength::normal, 1500},
                          {Strength::hard, 1500},
                          {Strength::master, 750}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(computer::strength_name(c.strength)));
        PlayTable t;
        t.host.chosen_strength = c.strength;
        t.start();
        EXPECT_EQ(t.timer2.interval(), c.move_ms);
        EXPECT_EQ(t.sides.computer.opponent().strength, c.strength);
        // A change during the game plays from the next game on.
        t.host.chosen_strength = c.strength == Strength::easy ? Strength::master : Strength::easy;
        t.time.run_until(t.time.now() + 5000);
        EXPECT_EQ(t.timer2.interval(), c.move_ms);
        EXPECT_EQ(t.sides.computer.opponent().strength, c.strength);
        t.game.stop();
        t.start();
        EXPECT_EQ(t.sides.computer.opponent().strength, t.host.chosen_strength);
        EXPECT_NE(t.timer2.interval(), c.move_ms);
    }
}

// A T over a gap two wide, an L next: Normal's rules lay the T flat at the left edge, Hard's
// search puts it into the gap, and the game plans with the one of its strength. Hard's piece is
// planned for the rows it may fall before the move timer acts: two at 1500 ms against the game
// clock's 1000.
TEST(ComputerStrength, TheEnteringPieceIsPlannedByTheStrengthsSearch) {
    const std::vector<std::string> gap{"##########..", "##########.."};
    rules::GameState alone;
    testing::set_field(alone.computer(), gap);
    alone.computer().piece = 5;
    alone.computer().next_piece = 13;
    const auto hard = computer::best_hard_placement(alone.computer(), computer::tuned_hard_weights,
                                                    computer::rows_fallen_before_move(1500, 1000));
    ASSERT_TRUE(hard);
    computer::computer_plan normal;
    rules::SilentOutput quiet;
    computer::plan_placement(alone, normal, quiet);
    ASSERT_NE(std::pair(hard->column, hard->orientation),
              std::pair(normal.target_column, normal.target_orientation));

    for (const Strength s : {Strength::normal, Strength::hard}) {
        SCOPED_TRACE(std::string(computer::strength_name(s)));
        PlayTable t;
        t.host.chosen_strength = s;
        // The player's first piece, the computer's first piece, the computer's next.
        t.random = testing::ScriptedRandom({3, 5, 13});
        t.start();
        testing::set_field(t.computer(), gap);
        t.game.Timer1Timer();
        ASSERT_EQ(t.computer().piece, 5);
        ASSERT_EQ(t.computer().next_piece, 13);
        const computer::computer_plan& plan = t.plan();
        if (s == Strength::hard) {
            EXPECT_EQ(plan.target_column, hard->column);
            EXPECT_EQ(plan.target_orientation, hard->orientation);
        } else {
            EXPECT_EQ(plan.target_column, normal.target_column);
            EXPECT_EQ(plan.target_orientation, normal.target_orientation);
        }
    }
}

// Playing as a strength, the autopilot makes a whole move at one tick of a clock at that
// strength's move timer pace, as the computer's move timer does.
TEST(ComputerStrength, TheAutopilotPlayingAsAStrengthMakesAWholeMovePerTick) {
    PlayTable t;
    PlayerAutopilot* pilot_ptr = nullptr;
    VirtualClock& clock = t.time.add_clock(1, [&pilot_ptr] { pilot_ptr->on_move_tick(); });
    PlayerAutopilot pilot(t.host.keys, clock, playing_as(Strength::hard));
    const SideTakeover takeover(t.game, rules::Side::player, pilot);
    pilot_ptr = &pilot;
    EXPECT_EQ(clock.interval(), 1500);
    t.start();
    // The test makes the tick itself.
    clock.set_enabled(false);
    testing::set_field(t.player(), {"####...#####", "#####.######"});
    t.player().next_piece = 8;
    t.game.Timer3Timer();
    ASSERT_EQ(t.player().piece, 8);

    pilot.on_move_tick();
    // Three turns, a slide and the drop, in one tick: the T filled the slot and cleared both rows.
    EXPECT_EQ(t.player().piece_in_play, 0);
    EXPECT_EQ(t.player().lines, 2);
    EXPECT_EQ(pilot.plan().target_orientation, 7);
    EXPECT_EQ(pilot.plan().target_column, 4);
}

}  // namespace
}  // namespace kubrano::play
