// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim_command_line.h"

#include <iostream>
#include <optional>
#include <string_view>

#include "computer/computer_plan.h"
#include "computer/placement_search.h"
#include "lock_query.h"
#include "rules/game_state.h"
#include "rules/piece_catalogue.h"
#include "rules/silent_output.h"
#include "simulator.h"
#include "strength_table.h"
#include "weight_tuner.h"

namespace kubrano::tools {

namespace {

// Turns the program's arguments into one of its subcommands and an exit status. Each command first
// parses its options into a request or options struct, and only when that succeeds does it start
// the work, so a bad argument costs no games. Parsers return an empty optional for success and a
// Problem otherwise, which the command hands to report_problem and returns. Results go to `out`,
// while problems, progress and notes go to `err`, which keeps the results fit for a pipe.
constexpr std::string_view usage =
    "usage: kubrano-sim plan --piece P [--next N] FIELD\n"
    "       kubrano-sim lock --side player|computer --at P,C,R [--other P,C,R] [--seed S] "
    "PLAYER_FIELD COMPUTER_FIELD\n"
    "       kubrano-sim games --count N [--seed S] [--swiftfall] [--check] [--computer LEVEL] "
    "[--player autopilot|LEVEL]\n"
    "       kubrano-sim strengths [--games N] [--seed S]\n"
    "       kubrano-sim tune [--games N] [--rounds R] [--seed S]\n"
    "LEVEL is easy, normal, hard or master";

// ---- plan ----

// The search speaks only when it finds nothing; that message goes to standard error. Nothing is
// drawn, played or logged.
class MessageOutput final : public rules::SilentOutput {
  public:
    // Keeps only a reference, so the stream must outlive this object.
    explicit MessageOutput(std::ostream& err) : err_(err) {}
    void show_message(const std::string& text) override { err_ << text << '\n'; }

  private:
    std::ostream& err_;
};

struct PlanRequest {
    int piece = 0;
    int next_piece = 0;
    std::string field;  // a path, or "-" for standard input
};

// Fills `request` field by field, so after a Problem it may be half filled and must not be used.
// Without --next, next_piece stays 0, which is itself an orientation and not a mark for "none".
std::optional<Problem> parse_plan(const std::vector<std::string>& args, PlanRequest& request) {
    ParsedOptions parsed;
    if (auto problem = parse_options(args, {"--piece", "--next"}, {}, parsed)) return problem;
    std::int64_t value = 0;
    const std::string* piece = parsed.value("--piece");
    if (!piece) return Problem{"missing --piece"};
    if (auto p = parse_in_range("--piece", *piece, 0, rules::orientation_count - 1, value))
        return p;
    request.piece = static_cast<int>(value);
    // The next piece has a bound of its own, drawable_orientations, where --piece takes any number
    // below orientation_count.
    if (const std::string* next = parsed.value("--next")) {
        if (auto p = parse_in_range("--next", *next, 0, rules::drawable_orientations - 1, value))
            return p;
        request.next_piece = static_cast<int>(value);
    }
    if (parsed.positionals.empty())
        return Problem{"missing FIELD (a file, or - for standard input)"};
    if (parsed.positionals.size() > 1)
        return Problem{"more than one FIELD given: '" + parsed.positionals[1] + "'"};
    request.field = parsed.positionals[0];
    return std::nullopt;
}

// What the game clock does when the computer's piece enters, and the search of the same tick.
computer::computer_plan plan_entered_piece(rules::GameState& state, const PlanRequest& request,
                                           rules::GameOutput& output) {
    // The side already holds the field read from the file; only the piece and its place are added
    // here. The casts to one byte rely on the ranges checked by parse_plan.
    rules::side_rec& side = state.computer();
    side.piece = static_cast<std::uint8_t>(request.piece);
    side.next_piece = static_cast<std::uint8_t>(request.next_piece);
    computer::computer_plan plan;
    computer::reset_plan_for_entry(plan);
    side.col = rules::entry_col;
    side.row = rules::entry_row;
    side.piece_in_play = 1;
    // Set after reset_plan_for_entry, so that the reset cannot undo it. The piece must also be
    // placed and marked in play before the search below reads the state.
    plan.plan_started = 1;
    computer::plan_placement(state, plan, output);
    return plan;
}

int run_plan(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
             std::ostream& err) {
    PlanRequest request;
    if (auto problem = parse_plan(args, request)) return report_problem(err, *problem);
    // Only the computer's side is loaded; the player's side stays as GameState constructs it.
    rules::GameState state;
    if (const platform::Result<> loaded = load_field_file(request.field, in, state.computer());
        !loaded)
        return report_problem(err, Problem{loaded.message()});

    // A search that finds nothing writes its message to `err`, yet the plan line is still printed
    // and the status is still exit_success.
    MessageOutput output(err);
    const computer::computer_plan plan = plan_entered_piece(state, request, output);
    out << "rank=" << int{plan.best_rank} << " column=" << int{plan.target_column}
        << " orientation=" << int{plan.target_orientation}
        << " rotations=" << int{plan.rotations_left} << '\n';
    return exit_success;
}

// ---- games ----

// `expected` names the words the option takes, for the message.
std::optional<Problem> parse_level(std::string_view option, const std::string& text,
                                   std::string_view expected, computer::Strength& strength) {
    // `strength` is assigned only after the word has been recognised, so a failed parse leaves the
    // caller's value alone.
    const auto parsed = computer::parse_strength(text);
    if (!parsed)
        return Problem{std::string(option) + " '" + text + "' is not " + std::string(expected)};
    strength = *parsed;
    return std::nullopt;
}

// Giving either option turns on name_sides, even when it names the value that would apply anyway.
// Without both, the options keep their defaults.
std::optional<Problem> parse_sides(const ParsedOptions& parsed, SimulationOptions& options) {
    if (const std::string* level = parsed.value("--computer")) {
        if (auto p =
                parse_level("--computer", *level, "easy, normal, hard or master", options.computer))
            return p;
        options.name_sides = true;
    }
    if (const std::string* player = parsed.value("--player")) {
        options.name_sides = true;
        // The autopilot is no Strength: it is chosen by leaving options.player unset. Returning
        // here skips nothing else, because --computer has been handled above.
        if (*player == "autopilot") return std::nullopt;
        computer::Strength strength{};
        if (auto p = parse_level("--player", *player, "autopilot, easy, normal, hard or master",
                                 strength))
            return p;
        options.player = strength;
    }
    return std::nullopt;
}

std::optional<Problem> parse_games(const std::vector<std::string>& args,
                                   SimulationOptions& options) {
    ParsedOptions parsed;
    if (auto problem = parse_options(args, {"--count", "--seed", "--computer", "--player"},
                                     {"--swiftfall", "--check"}, parsed))
        return problem;
    if (!parsed.positionals.empty())
        return Problem{"unexpected argument '" + parsed.positionals[0] + "'"};
    std::int64_t value = 0;
    const std::string* count = parsed.value("--count");
    if (!count) return Problem{"missing --count N"};
    // The upper bound is that of the signed `value` the parser fills, although options.count is
    // unsigned. Zero is refused, so a run has at least one game to play.
    if (auto p = parse_in_range("--count", *count, 1, INT64_MAX, value)) return p;
    options.count = static_cast<std::uint64_t>(value);
    if (const std::string* seed = parsed.value("--seed")) {
        // Bounded to 32 bits so that the cast loses nothing: 4294967296 is refused instead of
        // wrapping round to seed 0.
        if (auto p = parse_in_range("--seed", *seed, 0, UINT32_MAX, value)) return p;
        options.seed = static_cast<std::uint32_t>(value);
    }
    options.swiftfall = parsed.switches.count("--swiftfall") != 0;
    options.check = parsed.switches.count("--check") != 0;
    // The sides come last, so their words are looked at only once the count and the seed have
    // passed.
    return parse_sides(parsed, options);
}

// One line, rewritten in place, at most a hundred times per run.
ProgressFn progress_line(std::ostream& err) {
    // Captures the stream by reference, so the returned function must not be called after `err` is
    // gone.
    return [&err](std::uint64_t done, std::uint64_t count) {
        // The added 1 keeps the step above zero for short runs and the number of updates within a
        // hundred. For 1000 games the step is 11, which gives 90 updates, at 11, 22 and so on to
        // 990, and one more at 1000. For 50 games it is 1, so each game shows.
        const std::uint64_t step = count / 100 + 1;
        if (done % step != 0 && done != count) return;
        err << "\rkubrano-sim: game " << done << " of " << count;
        // After the last game the cursor goes back to the start and the line is erased, so the
        // results do not land behind leftover progress text.
        if (done == count) err << "\r\033[K";
        err.flush();
    };
}

int run_games_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                      bool err_is_terminal, const std::atomic<bool>* stop) {
    SimulationOptions options;
    if (auto problem = parse_games(args, options)) return report_problem(err, *problem);
    // The flag belongs to the caller and is passed on as a pointer; run_games reports through
    // summary.stopped whether the run was cut short.
    options.stop = stop;
    const SimulationSummary summary =
        run_games(options, out, err_is_terminal ? progress_line(err) : ProgressFn{});
    if (summary.computer_no_move || summary.player_no_move)
        err << "kubrano-sim: \"" << computer::no_move_message << "\" came "
            << summary.computer_no_move << " times for the computer and " << summary.player_no_move
            << " times for the player\n";
    if (summary.stopped) {
        // A stopped run does not reach the call with done == count that erases the progress line,
        // so it is erased here.
        if (err_is_terminal) err << "\r\033[K";
        err << "kubrano-sim: stopped after " << summary.games << " of " << options.count
            << " games\n";
    }
    // Printed for a stopped run too, and then covers the games played so far; only the exit status
    // tells the two apart.
    out << format_summary(summary) << '\n';
    return summary.stopped ? exit_stopped : exit_success;
}

// ---- strengths and tune ----

// Reads an optional whole number in lo..hi into `value`, which keeps its default otherwise.
template <typename T>
std::optional<Problem> optional_number(const ParsedOptions& parsed, std::string_view option,
                                       std::int64_t lo, std::int64_t hi, T& value) {
    // An absent option is no error: `value` is left untouched, so the caller sets the default
    // beforehand. The caller must also pick lo and hi to fit T, since the cast below does not
    // check.
    const std::string* text = parsed.value(option);
    if (!text) return std::nullopt;
    std::int64_t number = 0;
    if (auto p = parse_in_range(option, *text, lo, hi, number)) return p;
    value = static_cast<T>(number);
    return std::nullopt;
}

std::optional<Problem> no_positionals(const ParsedOptions& parsed) {
    if (parsed.positionals.empty()) return std::nullopt;
    return Problem{"unexpected argument '" + parsed.positionals[0] + "'"};
}

int run_strengths_command(const std::vector<std::string>& args, std::ostream& out,
                          std::ostream& err, bool err_is_terminal) {
    ParsedOptions parsed;
    // These defaults hold unless --games or --seed replaces them.
    std::uint64_t games = 2000;
    std::uint32_t seed = 1;
    if (auto p = parse_options(args, {"--games", "--seed"}, {}, parsed))
        return report_problem(err, *p);
    if (auto p = no_positionals(parsed)) return report_problem(err, *p);
    if (auto p = optional_number(parsed, "--games", 1, INT64_MAX, games))
        return report_problem(err, *p);
    if (auto p = optional_number(parsed, "--seed", 0, UINT32_MAX, seed))
        return report_problem(err, *p);
    // Progress is shown only on a terminal, since its carriage returns and escape codes would
    // clutter a log file. Otherwise an empty function is passed.
    const auto results =
        measure_strengths(games, seed, err_is_terminal ? progress_line(err) : ProgressFn{});
    out << format_strength_table(results);
    return exit_success;
}

int run_tune_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    ParsedOptions parsed;
    TuneOptions options;
    if (auto p = parse_options(args, {"--games", "--rounds", "--seed"}, {}, parsed))
        return report_problem(err, *p);
    if (auto p = no_positionals(parsed)) return report_problem(err, *p);
    if (auto p = optional_number(parsed, "--games", 1, INT64_MAX, options.games))
        return report_problem(err, *p);
    // Unlike --games, --rounds may be 0.
    if (auto p = optional_number(parsed, "--rounds", 0, 1000, options.rounds))
        return report_problem(err, *p);
    if (auto p = optional_number(parsed, "--seed", 0, UINT32_MAX, options.seed))
        return report_problem(err, *p);
    // The tuner is given `out` as well, so whatever it writes there comes before the final
    // weights.
    const computer::HardWeights found =
        tune_hard_weights(computer::published_hard_weights, options, out);
    out << format_weights(found);
    return exit_success;
}

}  // namespace

// Hands the whole argument list on, with the subcommand's name still in args[0]. Only plan and
// lock can read `in`, and only games can be ended early through `stop`.
int run_kubrano_sim(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                    std::ostream& err, bool err_is_terminal, const std::atomic<bool>* stop) {
    // Must come before the tests below, which read args[0].
    if (args.empty())
        return report_problem(err,
                              Problem{"missing subcommand (plan, lock, games, strengths or tune)"});
    // Help is recognised only as the first argument; after a subcommand, --help goes to that
    // command's own parser.
    if (args[0] == "--help" || args[0] == "-h") {
        out << usage << '\n';
        return exit_success;
    }
    if (args[0] == "plan") return run_plan(args, in, out, err);
    if (args[0] == "lock") return run_lock(args, in, out, err);
    if (args[0] == "games") return run_games_command(args, out, err, err_is_terminal, stop);
    if (args[0] == "strengths") return run_strengths_command(args, out, err, err_is_terminal);
    if (args[0] == "tune") return run_tune_command(args, out, err);
    return report_problem(err, Problem{"unknown subcommand '" + args[0] + "'"});
}

}  // namespace kubrano::tools
