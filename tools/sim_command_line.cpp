#include "sim_command_line.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string_view>

#include "computer/computer_plan.h"
#include "computer/placement_search.h"
#include "rules/field_text.h"
#include "rules/game_state.h"
#include "rules/piece_catalogue.h"
#include "rules/silent_output.h"

namespace kubrano::tools {

namespace {

constexpr std::string_view usage = "usage: kubrano-sim plan --piece P [--next N] FIELD";

// The search speaks only when it finds nothing; that message goes to standard error. Nothing is
// drawn, played or logged.
class MessageOutput final : public rules::SilentOutput {
  public:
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

// A failure of the command line, named for the user.
struct Problem {
    std::string text;
};

std::optional<int> parse_int(std::string_view s) {
    int value = 0;
    const char* end = s.data() + s.size();
    const auto [ptr, ec] = std::from_chars(s.data(), end, value);
    if (s.empty() || ec != std::errc{} || ptr != end) return std::nullopt;
    return value;
}

std::optional<Problem> parse_in_range(std::string_view option, std::string_view text, int lo,
                                      int hi, int& value) {
    const std::optional<int> v = parse_int(text);
    if (!v) {
        return Problem{std::string(option) + " needs a number, got '" + std::string(text) + "'"};
    }
    if (*v < lo || *v > hi) {
        return Problem{std::string(option) + " " + std::string(text) + " is out of range " +
                       std::to_string(lo) + ".." + std::to_string(hi)};
    }
    value = *v;
    return std::nullopt;
}

// Options after "plan": --piece P and --next N (also as --piece=P), and one FIELD.
std::optional<Problem> parse_plan(const std::vector<std::string>& args, PlanRequest& request) {
    bool have_piece = false;
    bool have_field = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        std::string_view arg = args[i];
        std::string_view value;
        std::string_view name = arg;
        if (arg.rfind("--", 0) == 0) {
            const auto eq = arg.find('=');
            if (eq != std::string_view::npos) {
                name = arg.substr(0, eq);
                value = arg.substr(eq + 1);
            } else if (arg == "--piece" || arg == "--next") {
                if (i + 1 >= args.size()) return Problem{std::string(arg) + " needs a value"};
                value = args[++i];
            }
            if (name == "--piece") {
                if (auto p =
                        parse_in_range(name, value, 0, rules::orientation_count - 1, request.piece))
                    return p;
                have_piece = true;
            } else if (name == "--next") {
                if (auto p = parse_in_range(name, value, 0, rules::drawable_orientations - 1,
                                            request.next_piece))
                    return p;
            } else {
                return Problem{"unknown option '" + std::string(arg) + "'"};
            }
        } else if (arg != "-" && arg.size() > 1 && arg[0] == '-') {
            return Problem{"unknown option '" + std::string(arg) + "'"};
        } else {
            if (have_field) return Problem{"more than one FIELD given: '" + std::string(arg) + "'"};
            request.field = std::string(arg);
            have_field = true;
        }
    }
    if (!have_piece) return Problem{"missing --piece"};
    if (!have_field) return Problem{"missing FIELD (a file, or - for standard input)"};
    return std::nullopt;
}

std::optional<Problem> read_field(const std::string& path, std::istream& in, std::string& text) {
    std::ostringstream buffer;
    if (path == "-") {
        buffer << in.rdbuf();
        text = buffer.str();
        return std::nullopt;
    }
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        return Problem{"cannot read field file '" + path + "': it is a directory"};
    std::ifstream file(path, std::ios::binary);
    if (!file) return Problem{"cannot read field file '" + path + "'"};
    buffer << file.rdbuf();
    if (file.bad()) return Problem{"cannot read field file '" + path + "'"};
    text = buffer.str();
    return std::nullopt;
}

// What the game clock does when the computer's piece enters, and the search of the same tick.
computer::computer_plan plan_entered_piece(rules::GameState& state, const PlanRequest& request,
                                           rules::GameOutput& output) {
    rules::side_rec& side = state.computer();
    side.piece = static_cast<std::uint8_t>(request.piece);
    side.next_piece = static_cast<std::uint8_t>(request.next_piece);
    computer::computer_plan plan;
    computer::reset_plan_for_entry(plan);
    side.col = rules::entry_col;
    side.row = rules::entry_row;
    side.piece_in_play = 1;
    plan.plan_started = 1;
    computer::plan_placement(state, plan, output);
    return plan;
}

int fail(std::ostream& err, const Problem& problem) {
    err << "kubrano-sim: " << problem.text << '\n';
    return exit_bad_input;
}

int run_plan(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
             std::ostream& err) {
    PlanRequest request;
    if (auto problem = parse_plan(args, request)) return fail(err, *problem);
    std::string text;
    if (auto problem = read_field(request.field, in, text)) return fail(err, *problem);

    rules::GameState state;
    std::string error;
    if (!rules::read_field_text(text, state.computer(), error))
        return fail(err,
                    Problem{(request.field == "-" ? std::string("standard input") : request.field) +
                            ": " + error});

    MessageOutput output(err);
    const computer::computer_plan plan = plan_entered_piece(state, request, output);
    out << "rank=" << int{plan.best_rank} << " column=" << int{plan.target_column}
        << " orientation=" << int{plan.target_orientation}
        << " rotations=" << int{plan.rotations_left} << '\n';
    return exit_success;
}

}  // namespace

int run_kubrano_sim(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                    std::ostream& err) {
    if (args.empty()) return fail(err, Problem{"missing subcommand (" + std::string(usage) + ")"});
    if (args[0] == "--help" || args[0] == "-h") {
        out << usage << '\n';
        return exit_success;
    }
    if (args[0] != "plan") return fail(err, Problem{"unknown subcommand '" + args[0] + "'"});
    return run_plan(args, in, out, err);
}

}  // namespace kubrano::tools
