// SPDX-License-Identifier: GPL-3.0-or-later
#include "play/replay_report.h"

#include <cstdio>

#include "play/game_stats.h"

namespace kubrano::play {

namespace {

std::string count_text(std::uint64_t n, const char* one, const char* many) {
    return std::to_string(n) + ' ' + (n == 1 ? one : many);
}

const std::string& name_of(const ReplayHeader& header, rules::Side side) {
    return side == rules::Side::player ? header.player_name : header.computer_name;
}

}  // namespace

std::string duration_text(std::uint64_t ms) {
    const std::uint64_t seconds = ms / 1000;
    char text[32];
    if (seconds >= 3600) {
        std::snprintf(text, sizeof text, "%llu:%02llu:%02llu",
                      static_cast<unsigned long long>(seconds / 3600),
                      static_cast<unsigned long long>(seconds / 60 % 60),
                      static_cast<unsigned long long>(seconds % 60));
    } else {
        std::snprintf(text, sizeof text, "%llu:%02llu",
                      static_cast<unsigned long long>(seconds / 60),
                      static_cast<unsigned long long>(seconds % 60));
    }
    return text;
}

std::string result_text(const ReplayHeader& header, const ReplaySummary& summary) {
    switch (summary.result) {
        case ReplayResult::player_won:
            return header.player_name + " won";
        case ReplayResult::computer_won:
            return header.computer_name + " won";
        case ReplayResult::stopped:
            return "stopped";
        case ReplayResult::unfinished:
            break;
    }
    return "unfinished";
}

std::vector<std::string> side_lines(const ReplayHeader& header, const ReplaySummary& summary) {
    std::vector<std::string> lines;
    for (rules::Side side : {rules::Side::player, rules::Side::computer}) {
        const SideStats& mine = summary.side(side);
        const SideStats& theirs = summary.side(rules::other(side));
        char rate[32];
        std::snprintf(rate, sizeof rate, "%.1f", pieces_per_minute(mine, summary.duration_ms));
        lines.push_back(name_of(header, side) + ": " + count_text(mine.pieces, "piece", "pieces") +
                        ", " + rate + " a minute, " +
                        count_text(static_cast<std::uint64_t>(mine.lines), "line", "lines") + ", " +
                        count_text(mine.attacks_sent, "attack", "attacks") + " sent (" +
                        count_text(mine.attack_rows_sent, "row", "rows") + "), " +
                        std::to_string(theirs.attacks_sent) + " received (" +
                        count_text(theirs.attack_rows_sent, "row", "rows") + ")");
    }
    return lines;
}

std::vector<std::string> statistics_lines(const ReplayHeader& header,
                                          const ReplaySummary& summary) {
    std::string first = header.player_name + " against " + header.computer_name + ": " +
                        result_text(header, summary);
    first +=
        (summary.result == ReplayResult::player_won || summary.result == ReplayResult::computer_won)
            ? " after "
            : " at ";
    first += duration_text(summary.duration_ms);
    std::vector<std::string> lines{first};
    for (std::string& line : side_lines(header, summary)) lines.push_back(std::move(line));
    return lines;
}

}  // namespace kubrano::play
