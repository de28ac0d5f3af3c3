// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// kubrano-sim games: whole games without a window, with the game's own flow in virtual time.
//
// The game clock follows the level schedule, the computer's move timer ticks every 1500 ms and
// the player's entry timer every 1000 ms (1 ms with swiftfall); the virtual time is also the time
// of day that reseeds the generator, and the seed picks the time of day at which the first game
// starts, so the same seed always plays the same games. The computer is the opponent at the
// chosen strength (Normal unless told otherwise); the player is a PlayerAutopilot pressing the
// player's keys, by default with Normal's choices at a key every 150 ms, or playing as a chosen
// strength would. Games follow one another at once, as if the player pressed "Start game" the
// moment the result was in.

#include <atomic>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

#include "computer/hard_search.h"
#include "computer/strength.h"

namespace kubrano::tools {

struct SimulationOptions {
    std::uint64_t count = 1;
    std::uint32_t seed = 1;
    bool swiftfall = false;
    // Test every invariant after every event; print and count what is broken.
    bool check = false;
    // Set from elsewhere (a signal handler) to end the run after the game being played.
    const std::atomic<bool>* stop = nullptr;
    computer::Strength computer = computer::Strength::normal;
    // The player's side played as this strength would; the autopilot when empty.
    std::optional<computer::Strength> player = std::nullopt;
    // Begin the summary with each side's strength.
    bool name_sides = false;
    // What Hard and Master play with on the computer's side.
    computer::HardWeights computer_weights = computer::tuned_hard_weights;
};

// "autopilot", or the strength's name.
std::string player_name(const std::optional<computer::Strength>& player);

struct SimulationSummary {
    std::uint64_t games = 0;
    std::uint64_t player_wins = 0;
    std::uint64_t computer_wins = 0;
    std::uint64_t player_lines = 0;
    std::uint64_t computer_lines = 0;
    std::uint64_t attacks = 0;
    std::uint64_t virtual_ms = 0;
    std::uint64_t pieces = 0;  // pieces that entered either field
    std::uint64_t invariant_violations = 0;
    // Games stopped at the virtual time limit; each also counts as a violation.
    std::uint64_t unfinished = 0;
    // "error, no move found" for the computer's pieces and for the autopilot's.
    std::uint64_t computer_no_move = 0;
    std::uint64_t player_no_move = 0;
    double wall_seconds = 0;
    // The run ended at `stop` before all its games were played.
    bool stopped = false;
    // "computer=NAME player=NAME" when the sides are to be named, else empty.
    std::string sides;
};

// A game still running after this much virtual time is stopped and reported: the opponent's
// pieces alone fill a field in a few minutes.
inline constexpr std::uint64_t game_time_limit_ms = 10ULL * 60 * 60 * 1000;

// At most this many violations are printed in full; the rest are counted.
inline constexpr std::uint64_t printed_violations = 10;

// Called after each game with the number of games played so far.
using ProgressFn = std::function<void(std::uint64_t done, std::uint64_t count)>;

// Plays options.count games, or fewer when told to stop; violations are written to `report`.
SimulationSummary run_games(const SimulationOptions& options, std::ostream& report,
                            const ProgressFn& progress = {});

// One line of key=value fields: the sides when named (computer, player), games, player_wins,
// computer_wins, mean_player_lines, mean_computer_lines, mean_attacks, mean_virtual_seconds,
// pieces, pieces_per_second, invariant_violations.
std::string format_summary(const SimulationSummary& summary);

// The time of day, in milliseconds, at which the first game of a seed starts.
std::uint64_t start_time_for_seed(std::uint32_t seed);

}  // namespace kubrano::tools
