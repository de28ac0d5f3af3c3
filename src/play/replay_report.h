// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A replayed game in words, the same wherever it is told: at the end of a watched replay, in the
// list of replays and by kubrano-sim replay.

#include <cstdint>
#include <string>
#include <vector>

#include "play/replay.h"

namespace kubrano::play {

// "3:05", or "1:02:03" from an hour on.
std::string duration_text(std::uint64_t ms);

// "Ann won", "Computer won", "stopped" or "unfinished".
std::string result_text(const ReplayHeader& header, const ReplaySummary& summary);

// One line per side: "Ann: 74 pieces, 24.0 a minute, 21 lines, 5 attacks sent (7 rows),
// 3 received (4 rows)".
std::vector<std::string> side_lines(const ReplayHeader& header, const ReplaySummary& summary);

// "Ann against Computer: Ann won after 3:05", then the side lines.
std::vector<std::string> statistics_lines(const ReplayHeader& header, const ReplaySummary& summary);

}  // namespace kubrano::play
