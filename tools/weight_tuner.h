// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// kubrano-sim tune: finds Hard's weights by measurement. Starting from published weights, a
// coordinate search moves one weight at a time up or down by a step and keeps the change when
// Hard, as the computer, wins clearly more of a fixed set of simulated games against the
// autopilot and against Normal; when a whole round keeps nothing, the steps are halved.

#include <cstdint>
#include <iosfwd>
#include <string>

#include "computer/hard_search.h"

namespace kubrano::tools {

struct TuneOptions {
    // Games against each opponent per candidate.
    std::uint64_t games = 300;
    int rounds = 4;
    // Apart from the strength table's seed, so that the table measures games the tuner never saw.
    std::uint32_t seed = 1000;
};

// Hard's wins as the computer with `weights`, over options.games games against the autopilot
// and as many against Normal.
std::uint64_t hard_wins(const computer::HardWeights& weights, const TuneOptions& options);

// Runs the search from `start`, writing each kept change to `log`, and returns the best weights.
computer::HardWeights tune_hard_weights(const computer::HardWeights& start,
                                        const TuneOptions& options, std::ostream& log);

// The weights as the initializer in the source declares them.
std::string format_weights(const computer::HardWeights& weights);

}  // namespace kubrano::tools
