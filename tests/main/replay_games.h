// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A little of a real game in the session's game window, for the replay tests: the window's
// clocks are left alone (no event loop runs), and the test delivers their ticks itself, as the
// window would, with the autopilot at the player's keys, until eight of the player's pieces have
// come.

#include <gtest/gtest.h>

#include "main/session.h"
#include "play/game.h"
#include "play/player_autopilot.h"
#include "play/stored_clock.h"

namespace kubrano::frontend {

// Settings with the keys of a first start: once a settings file exists, a missing key is unbound.
inline const char* const settings_with_keys =
    "[Main]\nNickname=Ann\n[Keys]\n1=Up\n8=Control\n2=Down\n3=Space\n4=Left\n5=Right\n7=P\n";

inline void play_a_while(Session& session) {
    play::Game& game = session.game();
    play::StoredClock move_clock;
    play::PlayerAutopilot pilot(session.bindings(), move_clock);
    const play::SideTakeover takeover(game, rules::Side::player, pilot);
    pilot.set_active(true);
    const std::uint64_t until = game.player_entries() + 8;
    for (int second = 0; second < 400 && game.player_entries() < until; ++second) {
        game.Timer3Timer();
        game.Timer1Timer();
        for (int press = 0; press < 6; ++press) pilot.on_move_tick();
        game.Timer2Timer();
    }
    ASSERT_TRUE(game.game_on());
}

}  // namespace kubrano::frontend
