// SPDX-License-Identifier: GPL-3.0-or-later
#include "replay_command.h"

#include <ostream>

#include "command_line_options.h"
#include "play/replay_check.h"
#include "play/replay_load.h"
#include "play/replay_report.h"

namespace kubrano::tools {

namespace {

// Plays recorded games again without a window and tells how each compares with what it recorded.
// For each path the command loads the replay, has it checked by playing it through, prints the
// statistics of the replayed game and one digest or summary line, and gets back a verdict. The
// verdicts are tallied, and the exit status is chosen from the tally after the last file. The
// order of the enumerators matters, since their values index that tally.
enum class Verdict { matches, differs, unreadable };

// Seventeen characters hold sixteen hex digits and the terminator. Zero padding keeps the width
// fixed, so 255 becomes 00000000000000ff.
std::string digest_text(std::uint64_t digest) {
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(digest));
    return hex;
}

Verdict replay_one(const std::string& path, std::ostream& out, std::ostream& err) {
    const play::ReplayRead read = play::load_replay(path);
    if (!read.replay) {
        err << "kubrano-sim: " << read.message << '\n';
        return Verdict::unreadable;
    }
    const play::Replay& replay = *read.replay;
    const play::ReplayOutcome outcome = play::check_replay(replay);
    out << path << ": recorded " << replay.header.date << " by Kubrano " << replay.header.program
        << ", " << replay.items.size() << " events\n";
    for (const std::string& line : play::statistics_lines(replay.header, outcome.replayed))
        out << "  " << line << '\n';
    // Tested first: a replay that broke off is reported by where it stopped, before its end state
    // is compared.
    if (!outcome.divergence.empty()) {
        out << "  digest: the replay stops fitting the rules at " << outcome.divergence << '\n';
    } else if (outcome.matches) {
        out << "  digest: matches (" << digest_text(replay.summary.digest) << ")\n";
    } else if (outcome.replayed.digest == replay.summary.digest) {
        // The end state is the recorded one, yet the summary tells of another game.
        std::string keys;
        for (const std::string& key : play::summary_differences(replay.summary, outcome.replayed))
            keys += (keys.empty() ? "" : ", ") + key;
        out << "  summary: differs in " << keys << " (the end state's digest is the recorded "
            << digest_text(replay.summary.digest) << ")\n";
    } else {
        out << "  digest: differs (recorded " << digest_text(replay.summary.digest) << ", replayed "
            << digest_text(outcome.replayed.digest) << ")\n";
    }
    return outcome.matches ? Verdict::matches : Verdict::differs;
}

}  // namespace

int run_replay_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    ParsedOptions parsed;
    if (auto problem = parse_options(args, {}, {"--check"}, parsed))
        return report_problem(err, *problem);
    if (parsed.positionals.empty()) return report_problem(err, Problem{"missing FILE"});
    const bool check = parsed.switches.count("--check") != 0;
    // Slots 0, 1 and 2 follow Verdict's order: matches, differs, unreadable.
    std::size_t counts[3] = {};
    for (const std::string& path : parsed.positionals)
        ++counts[static_cast<int>(replay_one(path, out, err))];
    if (parsed.positionals.size() > 1) {
        out << parsed.positionals.size() << " replays: " << counts[0] << " match, " << counts[1]
            << " differ, " << counts[2] << " unreadable\n";
    }
    // An unreadable file outranks a differing one: with --check, one of each returns
    // exit_bad_input. Without --check a difference alone still returns exit_success.
    if (counts[static_cast<int>(Verdict::unreadable)]) return exit_bad_input;
    if (check && counts[static_cast<int>(Verdict::differs)]) return exit_replay_differs;
    return exit_success;
}

}  // namespace kubrano::tools
