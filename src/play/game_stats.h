// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a replay tells about its game besides the game itself: how it ended, how long it took,
// and each side's pieces, lines and attacks. Counted from the game events, between the start of
// a game and its end, at the times its owner gives.

#include <cstdint>

#include "play/game_events.h"
#include "play/replay.h"

namespace kubrano::play {

class GameStats final : public GameListener {
  public:
    // The time of the input being handled, in the replay's milliseconds.
    void set_time(std::uint64_t ms) { now_ms_ = ms; }

    void on_game_event(const GameEvent& event) override;

    bool started() const { return started_; }
    // The game ended or was stopped.
    bool over() const { return result_ != ReplayResult::unfinished; }
    // How it stands now; the lines and the digest come from the state.
    ReplaySummary summary(const rules::GameState& state) const;

  private:
    std::uint64_t now_ms_ = 0;
    std::uint64_t started_ms_ = 0;
    std::uint64_t ended_ms_ = 0;
    bool started_ = false;
    ReplayResult result_ = ReplayResult::unfinished;
    ReplaySummary counts_;
};

// Pieces per minute of play; 0 for a game without duration.
double pieces_per_minute(const SideStats& side, std::uint64_t duration_ms);

}  // namespace kubrano::play
