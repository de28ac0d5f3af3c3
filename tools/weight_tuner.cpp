// SPDX-License-Identifier: GPL-3.0-or-later
#include "weight_tuner.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <future>
#include <optional>
#include <ostream>
#include <sstream>

#include "simulator.h"

namespace kubrano::tools {

using computer::HardWeights;

namespace {

// A change is kept only when it wins this share of the games more: the games are the same for
// every candidate, but a game or two won more is still chance more often than skill.
constexpr double min_gain_share = 0.005;

// One weight the search moves, with its first and its smallest step. A partner, when named,
// moves the other way by half the step at the same time.
struct Knob {
    const char* name;
    int HardWeights::*field;
    int first_step;
    int min_step;
    int HardWeights::*partner = nullptr;
};

// Paying for rows sent helps only when a lone row, which sends nothing, stops paying at the same
// time: the first knob moves the two together (a row sent gains what a row cleared loses twice),
// since one at a time neither gained.
constexpr std::array<Knob, 11> knobs{{
    {"attack_rows", &HardWeights::attack_rows, 1600, 100, &HardWeights::cleared_rows_low},
    {"landing_height", &HardWeights::landing_height, 80, 10},
    {"eroded_cells", &HardWeights::eroded_cells, 120, 15},
    {"row_transitions", &HardWeights::row_transitions, 120, 15},
    {"column_transitions", &HardWeights::column_transitions, 240, 30},
    {"holes", &HardWeights::holes, 240, 30},
    {"well_sums", &HardWeights::well_sums, 120, 15},
    {"attack_rows", &HardWeights::attack_rows, 400, 50},
    {"cleared_rows_low", &HardWeights::cleared_rows_low, 400, 50},
    {"cleared_rows_high", &HardWeights::cleared_rows_high, 400, 50},
    {"high_stack_rows", &HardWeights::high_stack_rows, 4, 1},
}};

const char* partner_name(const Knob& knob) {
    for (const Knob& other : knobs)
        if (other.field == knob.partner) return other.name;
    return "?";
}

std::string share(std::uint64_t wins, std::uint64_t games) {
    char text[48];
    std::snprintf(text, sizeof text, "%llu of %llu (%.1f %%)",
                  static_cast<unsigned long long>(wins), static_cast<unsigned long long>(games),
                  games ? 100.0 * static_cast<double>(wins) / static_cast<double>(games) : 0.0);
    return text;
}

}  // namespace

std::uint64_t hard_wins(const HardWeights& weights, const TuneOptions& options) {
    const auto wins_against = [&](std::optional<computer::Strength> player) {
        SimulationOptions sim;
        sim.count = options.games;
        sim.seed = options.seed;
        sim.computer = computer::Strength::hard;
        sim.player = player;
        sim.computer_weights = weights;
        std::ostringstream unused_report;
        return run_games(sim, unused_report).computer_wins;
    };
    // The two runs share nothing, so they take a core each.
    auto against_autopilot = std::async(std::launch::async, wins_against, std::nullopt);
    const std::uint64_t against_normal = wins_against(computer::Strength::normal);
    return against_autopilot.get() + against_normal;
}

HardWeights tune_hard_weights(const HardWeights& start, const TuneOptions& options,
                              std::ostream& log) {
    const std::uint64_t games = 2 * options.games;
    const auto min_gain = std::max<std::uint64_t>(
        1, static_cast<std::uint64_t>(min_gain_share * static_cast<double>(games) + 0.5));
    HardWeights best = start;
    std::uint64_t best_wins = hard_wins(best, options);
    log << "start: " << share(best_wins, games) << std::endl;
    std::array<int, knobs.size()> step{};
    for (std::size_t k = 0; k < knobs.size(); ++k) step[k] = knobs[k].first_step;

    for (int round = 1; round <= options.rounds; ++round) {
        bool kept = false;
        for (std::size_t k = 0; k < knobs.size(); ++k) {
            const Knob& knob = knobs[k];
            for (const int direction : {+1, -1}) {
                HardWeights candidate = best;
                candidate.*knob.field += direction * step[k];
                if (knob.partner) candidate.*knob.partner -= direction * step[k] / 2;
                const std::uint64_t wins = hard_wins(candidate, options);
                if (wins < best_wins + min_gain) continue;
                log << "round " << round << ": " << knob.name << ' ' << best.*knob.field << " -> "
                    << candidate.*knob.field;
                if (knob.partner)
                    log << " with " << partner_name(knob) << ' ' << best.*knob.partner << " -> "
                        << candidate.*knob.partner;
                log << ", " << share(wins, games) << std::endl;
                best = candidate;
                best_wins = wins;
                kept = true;
                break;
            }
        }
        if (!kept) {
            for (std::size_t k = 0; k < knobs.size(); ++k)
                step[k] = std::max(knobs[k].min_step, step[k] / 2);
            log << "round " << round << ": nothing kept, steps halved" << std::endl;
        }
    }
    log << "end: " << share(best_wins, games) << '\n';
    return best;
}

std::string format_weights(const HardWeights& w) {
    std::ostringstream out;
    out << "const HardWeights tuned_hard_weights{\n";
    // In the order the struct declares them; the knob list starts with a pair.
    for (const Knob& knob : knobs)
        if (!knob.partner) out << "    ." << knob.name << " = " << w.*knob.field << ",\n";
    out << "};\n";
    return out.str();
}

}  // namespace kubrano::tools
