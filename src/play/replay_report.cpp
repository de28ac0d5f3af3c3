// SPDX-License-Identifier: GPL-3.0-or-later
#include "play/replay_report.h"

#include <algorithm>
#include <cstdio>

#include "play/game_stats.h"

namespace kubrano::play {

namespace {

// Puts a replay's header and summary into words, and tests summaries without playing anything.
// statistics_lines joins the result, the duration and the lines of both sides; the counted nouns
// and the names come from two small helpers. summary_differences sets one summary against another,
// while summary_fits_events holds a summary against its own event list. No state is kept between
// calls.
std::string count_text(std::uint64_t n, const char* one, const char* many) {
    return std::to_string(n) + ' ' + (n == 1 ? one : many);
}

const std::string& name_of(const ReplayHeader& header, rules::Side side) {
    return side == rules::Side::player ? header.player_name : header.computer_name;
}

}  // namespace

// Milliseconds are cut off, not rounded: 185999 gives "3:05". From an hour on the minutes are
// padded to two digits, so 3723000 gives "1:02:03".
std::string duration_text(std::uint64_t ms) {
    const std::uint64_t seconds = ms / 1000;
    // Even the largest 64-bit time needs only 13 digits of hours, so the text always fits.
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
    // Also reached by a value outside the enumeration, so each path returns a text.
    return "unfinished";
}

std::vector<std::string> side_lines(const ReplayHeader& header, const ReplaySummary& summary) {
    std::vector<std::string> lines;
    for (rules::Side side : {rules::Side::player, rules::Side::computer}) {
        const SideStats& mine = summary.side(side);
        // The received figures are the other side's sent ones, so the two lines agree by
        // construction.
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
    // Only a won game lasted "after" its time; a stopped or unfinished one reads "stopped at
    // 3:05".
    first +=
        (summary.result == ReplayResult::player_won || summary.result == ReplayResult::computer_won)
            ? " after "
            : " at ";
    first += duration_text(summary.duration_ms);
    std::vector<std::string> lines{first};
    // The returned vector lives until the loop ends, so its strings can be moved out.
    for (std::string& line : side_lines(header, summary)) lines.push_back(std::move(line));
    return lines;
}

std::vector<std::string> summary_differences(const ReplaySummary& recorded,
                                             const ReplaySummary& replayed) {
    std::vector<std::string> keys;
    // Takes a pointer to member, so one test serves figures of different types. A key is added
    // once even when both sides differ.
    const auto differ = [&](const char* key, auto field) {
        if (recorded.sides[0].*field != replayed.sides[0].*field ||
            recorded.sides[1].*field != replayed.sides[1].*field)
            keys.emplace_back(key);
    };
    if (recorded.result != replayed.result) keys.emplace_back("result");
    if (recorded.duration_ms != replayed.duration_ms) keys.emplace_back("duration_ms");
    differ("pieces", &SideStats::pieces);
    differ("lines", &SideStats::lines);
    differ("attacks", &SideStats::attacks_sent);
    differ("attack_rows", &SideStats::attack_rows_sent);
    if (recorded.digest != replayed.digest) keys.emplace_back("digest");
    return keys;
}

bool summary_fits_events(const Replay& replay) {
    const ReplaySummary& s = replay.summary;
    // Only inputs count towards pieces; the other recorded items bring none.
    const auto inputs = static_cast<std::uint64_t>(
        std::count_if(replay.items.begin(), replay.items.end(),
                      [](const ReplayItem& i) { return is_input(i.kind); }));
    // The last item stands for the latest, which relies on items in time order. Without items only
    // a duration of zero passes.
    const std::uint64_t last_ms = replay.items.empty() ? 0 : replay.items.back().ms;
    if (s.duration_ms > last_ms) return false;
    // Each figure bounds the next: 10 pieces allow at most 40 lines, those at most 40 attack rows,
    // and those at most 40 attacks. Each side is held against the inputs of the whole game, not a
    // share of them. A negative line count is refused separately, because the cast would make it
    // huge and let any number of attack rows through that test.
    return std::all_of(s.sides.begin(), s.sides.end(), [inputs](const SideStats& side) {
        const auto lines = static_cast<std::uint64_t>(side.lines);
        return side.lines >= 0 && side.pieces <= inputs && lines <= 4ULL * side.pieces &&
               side.attack_rows_sent <= lines && side.attacks_sent <= side.attack_rows_sent;
    });
}

}  // namespace kubrano::play
