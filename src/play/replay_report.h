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

// The summary's keys whose values differ: "result", "duration_ms", "pieces", "lines", "attacks",
// "attack_rows", "digest".
std::vector<std::string> summary_differences(const ReplaySummary& recorded,
                                             const ReplaySummary& replayed);

// Whether the summary's figures can come from the replay's events, without playing it: each
// piece enters with an input of its own, each line takes a cell of a piece, each attack row a
// line, each attack a row, and the game lasts no longer than its events. A summary that fails
// this was written by hand; one that passes may still lie, which only playing shows.
bool summary_fits_events(const Replay& replay);

}  // namespace kubrano::play
