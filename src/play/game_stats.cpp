// SPDX-License-Identifier: GPL-3.0-or-later
#include "play/game_stats.h"

#include <type_traits>

#include "play/end_digest.h"

namespace kubrano::play {

// Events build up a running tally, and summary() completes a copy of it, so it can be asked for at
// any moment without disturbing the count. The owner must call set_time() before passing an event
// on, because start and end take the last time set.
void GameStats::on_game_event(const GameEvent& event) {
    if (std::holds_alternative<GameStarted>(event)) {
        // A second start in one replay begins the count again, as the game does.
        counts_ = {};
        result_ = ReplayResult::unfinished;
        started_ = true;
        started_ms_ = now_ms_;
        return;
    }
    // The first end or stop sets the result, which makes over() true and freezes the tally until
    // another start.
    if (!started_ || over()) return;
    std::visit(
        [this](const auto& e) {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, PieceEntered>) {
                ++counts_.side(e.side).pieces;
            } else if constexpr (std::is_same_v<E, AttackSent>) {
                ++counts_.side(e.from).attacks_sent;
                // An attack of 3 rows adds 1 to the attacks and 3 here.
                counts_.side(e.from).attack_rows_sent += static_cast<std::uint32_t>(e.rows);
            } else if constexpr (std::is_same_v<E, GameEnded>) {
                result_ = e.winner == rules::Side::player ? ReplayResult::player_won
                                                          : ReplayResult::computer_won;
                ended_ms_ = now_ms_;
            } else if constexpr (std::is_same_v<E, GameStopped>) {
                result_ = ReplayResult::stopped;
                ended_ms_ = now_ms_;
            }
        },
        event);
}

ReplaySummary GameStats::summary(const rules::GameState& state) const {
    ReplaySummary s = counts_;
    s.result = result_;
    // A game still running is measured up to the latest time set; before a start the duration
    // stays 0.
    if (started_) s.duration_ms = (over() ? ended_ms_ : now_ms_) - started_ms_;
    for (rules::Side side : {rules::Side::player, rules::Side::computer})
        s.side(side).lines = state.side(side).lines;
    s.digest = end_digest(state, result_);
    return s;
}

double pieces_per_minute(const SideStats& side, std::uint64_t duration_ms) {
    if (duration_ms == 0) return 0;
    // 30 pieces in 90000 ms give 30 * 60000 / 90000 = 20.
    return static_cast<double>(side.pieces) * 60000.0 / static_cast<double>(duration_ms);
}

}  // namespace kubrano::play
