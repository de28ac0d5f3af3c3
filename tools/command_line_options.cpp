// SPDX-License-Identifier: GPL-3.0-or-later
#include "command_line_options.h"

#include <algorithm>
#include <charconv>
#include <istream>
#include <ostream>

#include "platform/checked_file.h"
#include "rules/field_text.h"

namespace kubrano::tools {

namespace {

// Sorts a subcommand's arguments into values, switches and positionals, and turns single texts
// into numbers or a field. parse_options follows the option lists its caller passes and copies its
// findings into ParsedOptions. parse_in_range then reads a number through parse_int, which takes
// whole decimal text only: "7x", "", "+7" and a number beyond 64 bits all give nullopt. Failures
// are returned as a Problem or Failure, and report_problem turns a Problem into the error line and
// the exit code.
std::optional<std::int64_t> parse_int(std::string_view s) {
    std::int64_t value = 0;
    const char* end = s.data() + s.size();
    const auto [ptr, ec] = std::from_chars(s.data(), end, value);
    if (s.empty() || ec != std::errc{} || ptr != end) return std::nullopt;
    return value;
}

bool listed(const std::vector<std::string_view>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

// Null means the option was not given, while "--seed=" yields a pointer to an empty string. The
// pointer leads into the map and lives no longer than the entry.
const std::string* ParsedOptions::value(std::string_view name) const {
    const auto it = values.find(name);
    return it == values.end() ? nullptr : &it->second;
}

std::optional<Problem> parse_options(const std::vector<std::string>& args,
                                     const std::vector<std::string_view>& value_options,
                                     const std::vector<std::string_view>& switch_options,
                                     ParsedOptions& parsed) {
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg.rfind("--", 0) != 0) {
            // A negative number such as "-5" is refused here too; a lone "-" and an empty argument
            // go on as positionals.
            if (arg != "-" && arg.size() > 1 && arg[0] == '-')
                return Problem{"unknown option '" + std::string(arg) + "'"};
            parsed.positionals.emplace_back(arg);
            continue;
        }
        const auto eq = arg.find('=');
        const std::string_view name = arg.substr(0, eq);
        // A switch takes no value: "--name=1" fails this test and ends as an unknown option,
        // unless the name is a value option as well.
        if (listed(switch_options, name) && eq == std::string_view::npos) {
            parsed.switches.emplace(name);
        } else if (listed(value_options, name)) {
            if (eq != std::string_view::npos) {
                parsed.values[std::string(name)] = std::string(arg.substr(eq + 1));
            } else {
                // The next argument is taken whatever it looks like, and ++i keeps the loop from
                // reading it again: in "--seed --at", "--at" becomes the seed's text.
                if (i + 1 >= args.size()) return Problem{std::string(arg) + " needs a value"};
                parsed.values[std::string(name)] = args[++i];
            }
        } else {
            return Problem{"unknown option '" + std::string(arg) + "'"};
        }
    }
    return std::nullopt;
}

std::optional<Problem> parse_in_range(std::string_view option, std::string_view text,
                                      std::int64_t lo, std::int64_t hi, std::int64_t& value) {
    const std::optional<std::int64_t> v = parse_int(text);
    if (!v) {
        return Problem{std::string(option) + " needs a number, got '" + std::string(text) + "'"};
    }
    if (*v < lo || *v > hi) {
        return Problem{std::string(option) + " " + std::string(text) + " is out of range " +
                       std::to_string(lo) + ".." + std::to_string(hi)};
    }
    // Written only on success, so a caller's earlier value survives a failure. Both lo and hi are
    // allowed.
    value = *v;
    return std::nullopt;
}

platform::Result<> load_field_file(const std::string& path, std::istream& in,
                                   rules::side_rec& side) {
    std::string text;
    if (path == "-") {
        // Standard input may be a device that never ends: read no more than a file may hold.
        text.resize(platform::file_kind::field.max_bytes + 1);
        // The one byte over the limit tells a full input from one too long. A shorter input sets
        // failbit, so the length comes from gcount(), not from the stream's state.
        in.read(text.data(), static_cast<std::streamsize>(text.size()));
        text.resize(static_cast<std::size_t>(in.gcount()));
        if (text.size() > platform::file_kind::field.max_bytes)
            return platform::Failure{"standard input holds more than a field file may"};
    } else {
        const platform::Result<platform::Bytes> bytes =
            platform::read_checked_file(path, platform::file_kind::field);
        if (!bytes) return platform::Failure{bytes.message()};
        text.assign(bytes->begin(), bytes->end());
    }
    std::string error;
    if (!rules::read_field_text(text, side, error))
        return platform::Failure{field_source_name(path) + ": " + error};
    return {};
}

int report_problem(std::ostream& err, const Problem& problem) {
    err << "kubrano-sim: " << problem.text << '\n';
    return exit_bad_input;
}

std::string field_source_name(const std::string& path) {
    return path == "-" ? std::string("standard input") : path;
}

}  // namespace kubrano::tools
