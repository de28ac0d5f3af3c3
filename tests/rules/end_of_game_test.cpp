// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/end_of_game.h"

#include <gtest/gtest.h>

#include "support/rules_table.h"

namespace kubrano::rules {
namespace {

// The computer's topped_out flag picks the winner: set, the player wins; clear, the computer does.
// The full call list is compared, so a changed order fails as well as a missing call.
TEST(EndOfGame, AnnouncesTheWinnerAndStopsTheGameInOrder) {
    struct Case {
        bool computer_topped_out;
        const char* panel;
        const char* sound;
    };
    const Case cases[] = {{true, "winner player", "sound you_won"},
                          {false, "winner computer", "sound you_lost"}};
    for (const auto& c : cases) {
        testing::RulesTable t;
        t.computer().topped_out = c.computer_topped_out ? 1 : 0;
        t.player().topped_out = c.computer_topped_out ? 0 : 1;
        end_game(t.state, t.out);
        const std::vector<std::string> expected{"repaint",     "stop music",  c.panel, c.sound,
                                                "stop Timer1", "stop Timer2", "hide"};
        EXPECT_EQ(t.out.calls, expected);
        EXPECT_EQ(t.state.game_running, 0);
        // The result waits for its recorder before the window hides: hiding brings up the main
        // window, which takes it at once.
        EXPECT_EQ(t.out.winner, c.computer_topped_out ? Side::player : Side::computer);
        // The result must arrive after six of the seven calls, that is, after both timers have
        // stopped and just before "hide".
        EXPECT_EQ(t.out.calls_before_game_over, expected.size() - 1);
    }
}

TEST(EndOfGame, OnlyTheWinnersPanelIsMarked) {
    testing::RulesTable t;
    // Neither flag is set here, and the computer is still the winner, because the player wins only
    // when the computer has topped out.
    end_game(t.state, t.out);
    EXPECT_EQ(t.out.marked_winners, std::vector<Side>{Side::computer});
}

}  // namespace
}  // namespace kubrano::rules
