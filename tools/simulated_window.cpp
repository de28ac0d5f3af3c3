// SPDX-License-Identifier: GPL-3.0-or-later
#include "simulated_window.h"

#include <type_traits>

namespace kubrano::tools {

using rules::Side;

// Reduces the game's event stream to what the simulation polls between clock steps: a piece count,
// the winner and a flag for the computer's well. The branches share in_game_, which a start sets
// and an end or a stop clears, so pieces entering outside a game are not counted. Event types
// without a branch pass through with no effect.
void SimulatedWatch::on_game_event(const play::GameEvent& event) {
    std::visit(
        [this](const auto& e) {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, play::GameStarted>) {
                in_game_ = true;
                computer_well_kept_ = false;
                winner_.reset();
            } else if constexpr (std::is_same_v<E, play::PieceEntered>) {
                if (in_game_) ++pieces_;
            } else if constexpr (std::is_same_v<E, play::PieceLocked>) {
                // A lock recomputes the computer's whole profile.
                if (e.side == Side::computer) computer_well_kept_ = false;
            } else if constexpr (std::is_same_v<E, play::AttackSent>) {
                // Holds until the computer's next lock or the next game start.
                if (e.from == Side::player) computer_well_kept_ = true;
            } else if constexpr (std::is_same_v<E, play::GameEnded>) {
                in_game_ = false;
                winner_ = e.winner;
            } else if constexpr (std::is_same_v<E, play::GameStopped>) {
                in_game_ = false;
            }
        },
        event);
}

std::string SimulatedHost::entry_name(Side side) const {
    return side == Side::player ? "Player" : "Computer";
}

}  // namespace kubrano::tools
