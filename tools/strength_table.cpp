// SPDX-License-Identifier: GPL-3.0-or-later
#include "strength_table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <future>
#include <sstream>

namespace kubrano::tools {

using computer::Strength;

// Measures the win rates of a fixed list of pairings and lays them out as a table.
// measure_strengths plays each pairing through run_games on a thread of its own and collects the
// summaries in list order; format_strength_table then derives the rates, intervals and goal
// verdicts from them. The list is built once, on first use, and handed out by reference, so the
// threads and the results refer to the same pairings.
const std::vector<Pairing>& table_pairings() {
    static const std::vector<Pairing> pairings{
        {Strength::easy, std::nullopt, WinGoal{true, 0.30}},
        {Strength::normal, std::nullopt, std::nullopt},
        {Strength::hard, std::nullopt, WinGoal{false, 0.80}},
        {Strength::master, std::nullopt, WinGoal{false, 0.90}},
        {Strength::hard, Strength::normal, WinGoal{false, 0.80}},
        {Strength::master, Strength::normal, std::nullopt},
    };
    return pairings;
}

// wins must not exceed games, or the root's argument can turn negative. No games give the whole
// range 0 to 1, as nothing is known. For 8 wins in 10, the centre is about 0.717 and the half
// width 0.227, so the interval runs from about 0.490 to 0.943, leaning towards one half from the
// observed 0.8.
Interval wilson_interval(std::uint64_t wins, std::uint64_t games, double z) {
    if (games == 0) return {0, 1};
    const double n = static_cast<double>(games);
    const double p = static_cast<double>(wins) / n;
    const double z2 = z * z;
    const double centre = (p + z2 / (2 * n)) / (1 + z2 / n);
    const double half = z / (1 + z2 / n) * std::sqrt(p * (1 - p) / n + z2 / (4 * n * n));
    return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

std::vector<PairingResult> measure_strengths(std::uint64_t games, std::uint32_t seed,
                                             const ProgressFn& progress) {
    const std::vector<Pairing>& pairings = table_pairings();
    // The pairings share nothing: they all run at once, and the cores take what they can.
    std::vector<std::future<SimulationSummary>> runs;
    for (const Pairing& pairing : pairings) {
        // Each task copies its pairing and builds its own options and report stream, so no run
        // writes to what another reads.
        runs.push_back(std::async(std::launch::async, [games, seed, pairing] {
            SimulationOptions options;
            options.count = games;
            options.seed = seed;
            options.computer = pairing.computer;
            options.player = pairing.player;
            options.name_sides = true;
            std::ostringstream unused_report;
            return run_games(options, unused_report);
        }));
    }
    std::vector<PairingResult> results;
    for (std::size_t i = 0; i < pairings.size(); ++i) {
        // Waits in list order, so a pairing that finishes early is reported only after those
        // before it. get() also rethrows an exception from the run.
        results.push_back({pairings[i], runs[i].get()});
        if (progress) progress(results.size(), pairings.size());
    }
    return results;
}

namespace {

std::string percent(double share) {
    char text[16];
    std::snprintf(text, sizeof text, "%.1f %%", 100 * share);
    return text;
}

std::string goal_text(const std::optional<WinGoal>& goal) {
    if (!goal) return "-";
    return (goal->at_most ? "at most " : "at least ") + percent(goal->share);
}

}  // namespace

std::string format_strength_table(const std::vector<PairingResult>& results) {
    std::ostringstream out;
    out << "| computer | player | games | computer wins | win rate | 95 % interval (Wilson) "
           "| mean computer lines | mean player lines | goal | met |\n"
        << "|---|---|---:|---:|---:|---|---:|---:|---|---|\n";
    for (const PairingResult& r : results) {
        const SimulationSummary& s = r.summary;
        const double share =
            s.games ? static_cast<double>(s.computer_wins) / static_cast<double>(s.games) : 0;
        const Interval interval = wilson_interval(s.computer_wins, s.games);
        const auto mean = [&s](std::uint64_t total) {
            char text[16];
            std::snprintf(text, sizeof text, "%.1f",
                          s.games ? static_cast<double>(total) / static_cast<double>(s.games) : 0);
            return std::string(text);
        };
        out << "| " << computer::strength_name(r.pairing.computer) << " | "
            << player_name(r.pairing.player) << " | " << s.games << " | " << s.computer_wins
            << " | " << percent(share) << " | " << percent(interval.low) << " to "
            << percent(interval.high) << " | " << mean(s.computer_lines) << " | "
            << mean(s.player_lines) << " | " << goal_text(r.pairing.goal) << " | "
            << (r.pairing.goal ? (r.pairing.goal->met_by(share) ? "yes" : "no") : "-") << " |\n";
    }
    return out.str();
}

}  // namespace kubrano::tools
