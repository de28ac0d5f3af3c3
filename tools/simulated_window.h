// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The game window and the main window as the simulator sees them: nothing is drawn, played or
// shown, but what the checks and the summary need is counted.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "play/game_events.h"
#include "play/game_host.h"
#include "play/silent_view.h"

namespace kubrano::tools {

class SimulatedView final : public play::SilentView {
  public:
    // Entries written to the attack log since it was last cleared.
    std::uint64_t log_entries() const { return log_entries_; }
    // "error, no move found", counted instead of shown.
    std::uint64_t messages() const { return messages_; }

    void clear_attack_log() override { log_entries_ = 0; }
    void log_attack(const rules::AttackLogEntry&) override { ++log_entries_; }
    void show_message(const std::string&) override { ++messages_; }

  private:
    std::uint64_t log_entries_ = 0;
    std::uint64_t messages_ = 0;
};

// What the summary and the checks follow of the games: the pieces, the computer's well and the
// winner.
class SimulatedWatch final : public play::GameListener {
  public:
    // Pieces that entered either field during a game, over all games.
    std::uint64_t pieces() const { return pieces_; }
    // Whether an attack has reached the computer's field since its last lock: its well is then
    // kept from before, so only part of its profile must match a recomputation.
    bool computer_well_kept() const { return computer_well_kept_; }
    // The winner of the current game once it has ended.
    std::optional<rules::Side> winner() const { return winner_; }

    void on_game_event(const play::GameEvent& event) override;

  private:
    std::uint64_t pieces_ = 0;
    bool in_game_ = false;
    bool computer_well_kept_ = false;
    std::optional<rules::Side> winner_;
};

// The main window of a player who never touches the settings: sound effects and music off, the
// names "Player" and "Computer".
class SimulatedHost final : public play::GameHost {
  public:
    explicit SimulatedHost(bool swiftfall) : swiftfall_(swiftfall) {}

    bool no_block_delay() const override { return swiftfall_; }
    std::string entry_name(rules::Side side) const override;
    void play_sound(std::string_view) override {}
    bool music_chosen() const override { return false; }
    void rewind_and_play_music() override {}
    void stop_music() override {}

  private:
    bool swiftfall_;
};

}  // namespace kubrano::tools
