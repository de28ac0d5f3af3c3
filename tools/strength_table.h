// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// kubrano-sim strengths: how often each strength wins, measured over many simulated games for
// each pairing, with a 95 % interval, written as a Markdown table with the goals it is held to.

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "computer/strength.h"
#include "simulator.h"

namespace kubrano::tools {

// The computer's share of wins that a pairing must reach (or must not exceed).
struct WinGoal {
    bool at_most = false;
    double share = 0;
    bool met_by(double observed) const { return at_most ? observed <= share : observed >= share; }
};

struct Pairing {
    computer::Strength computer;
    std::optional<computer::Strength> player;  // the autopilot when empty
    std::optional<WinGoal> goal;
};

// Each strength against the autopilot, then Hard and Master against Normal.
const std::vector<Pairing>& table_pairings();

struct Interval {
    double low = 0;
    double high = 0;
};

// The Wilson score interval of `wins` in `games` at z (1.96 for 95 %).
Interval wilson_interval(std::uint64_t wins, std::uint64_t games, double z = 1.96);

struct PairingResult {
    Pairing pairing;
    SimulationSummary summary;
};

// Plays `games` games of every pairing, each from the same seed. progress(i, n) after each
// pairing.
std::vector<PairingResult> measure_strengths(std::uint64_t games, std::uint32_t seed,
                                             const ProgressFn& progress = {});

// The Markdown table of the results, one row per pairing.
std::string format_strength_table(const std::vector<PairingResult>& results);

}  // namespace kubrano::tools
