// SPDX-License-Identifier: GPL-3.0-or-later
// The autopilot plays the player's side with the opponent's placement rules, through the player's
// keys only: the piece ends where the rules put it, by a drop, whichever keys it has to use.

#include "play/player_autopilot.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "rules/piece_catalogue.h"
#include "support/fields.h"
#include "support/play_fakes.h"

namespace kubrano::play {
namespace {

using testing::PlayTable;

// A game table with the autopilot on its own move clock.
struct PilotTable {
    PlayTable t;
    VirtualClock& move_clock = t.time.add_clock(1, [this] { pilot.on_move_tick(); });
    PlayerAutopilot pilot{t.host.keys, move_clock};
    SideTakeover takeover{t.game, rules::Side::player, pilot};

    PilotTable() { t.start(); }

    // Lets piece p enter the player's field on `bottom_rows`, then plays until it is locked.
    // Returns the player's piece and column after each move tick that changed them.
    std::vector<std::pair<int, int>> play_piece(int p,
                                                const std::vector<std::string>& bottom_rows) {
        testing::set_field(t.player(), bottom_rows);
        t.player().next_piece = static_cast<std::uint8_t>(p);
        t.game.Timer3Timer();
        std::vector<std::pair<int, int>> path{{t.player().piece, t.player().col}};
        const std::uint64_t until = t.time.now() + 60'000;
        while (t.player().piece_in_play && t.time.now() < until) {
            t.time.step();
            const std::pair<int, int> now{t.player().piece, t.player().col};
            if (now != path.back()) path.push_back(now);
        }
        return path;
    }
};

TEST(PlayerAutopilot, CarriesOutThePlacementRulesPlanWithTheKeysAndDrops) {
    struct Case {
        const char* name;
        int piece;
        std::vector<std::string> rows;
        int want_orientation, want_col;
    };
    const Case cases[] = {
        {"square to the left edge", 0, {}, 0, 0},
        // Two turns from 7 to 5, then five moves to the left.
        {"T turned twice", 7, {}, 5, 0},
        {"bar into the well", 17, {"###.########", "###.########", "###.########"}, 17, 3},
        // The S standing (2 wide) lies down (3 wide) flush against the wall to fill the row.
        {"S flush at the wall", 4, {"#########..#"}, 3, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PilotTable table;
        table.play_piece(c.piece, c.rows);
        const rules::side_rec& p = table.t.player();
        EXPECT_EQ(p.piece_in_play, 0);
        EXPECT_EQ(p.piece, c.want_orientation);
        EXPECT_EQ(p.col, c.want_col);
        EXPECT_EQ(table.pilot.plan().target_orientation, c.want_orientation);
        EXPECT_EQ(table.pilot.plan().target_column, c.want_col);
        // Locked by the drop key, not by the fall.
        ASSERT_FALSE(table.t.host.sounds.empty());
        EXPECT_EQ(table.t.host.sounds.back(), "immediate_piece_drop");
    }
}

TEST(PlayerAutopilot, TurnsWiderAtTheRightWallThroughTheWallCorrection) {
    PilotTable table;
    const auto path = table.play_piece(4, {"#########..#"});
    // It slides standing to the wall (column 10), and the turn there puts it flush at 9.
    const std::vector<std::pair<int, int>> want = {{4, 5}, {4, 6},  {4, 7}, {4, 8},
                                                   {4, 9}, {4, 10}, {3, 9}};
    EXPECT_EQ(path, want);
    EXPECT_EQ(table.t.player().lines, 1);
}

TEST(PlayerAutopilot, UsesTheKeysItHas) {
    struct Case {
        const char* name;
        KeySlot unbound;
        KeyCode shadow = 0;  // when set, the slot gets the key of rotate left instead
    };
    const Case cases[] = {
        {"no rotate left: turns right", KeySlot::rotate_left},
        {"no drop: speeds down and lands", KeySlot::drop},
        // Its key acts as rotate left, so the autopilot must not press it for a drop.
        {"drop shadowed by rotate left", KeySlot::drop, 38},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PilotTable table;
        table.t.host.keys[c.unbound] = c.shadow;
        table.play_piece(7, {});
        const rules::side_rec& p = table.t.player();
        EXPECT_EQ(p.piece_in_play, 0);
        EXPECT_EQ(p.piece, 5);
        EXPECT_EQ(p.col, 0);
        EXPECT_EQ(p.row, 20);
    }
}

TEST(PlayerAutopilot, PressesNothingWhilePausedOrInactive) {
    PilotTable table;
    table.t.player().next_piece = 7;
    table.t.game.Timer3Timer();
    table.t.game.toggle_pause();
    table.t.time.run_until(table.t.time.now() + 5'000);
    EXPECT_EQ(table.t.player().piece, 7);
    EXPECT_EQ(table.t.player().col, 5);

    table.t.game.toggle_pause();
    table.pilot.set_active(false);
    EXPECT_FALSE(table.move_clock.enabled());
    table.t.time.run_until(table.t.time.now() + 5'000);
    EXPECT_EQ(table.t.player().piece, 7);
    EXPECT_EQ(table.t.player().col, 5);
}

TEST(PlayerAutopilot, WithNoPlaceFoundGoesUnturnedToThePreviousColumn) {
    PilotTable table;
    table.play_piece(7, {});  // leaves the target at column 0
    ASSERT_EQ(table.pilot.no_move_found(), 0u);
    table.play_piece(0, {".#.#.#.#.#.#", ".#.#.#.#.#.#"});
    EXPECT_EQ(table.pilot.no_move_found(), 1u);
    EXPECT_EQ(table.t.player().piece, 0);
    EXPECT_EQ(table.t.player().col, 0);
}

}  // namespace
}  // namespace kubrano::play
