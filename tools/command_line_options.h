// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pieces of kubrano-sim's command line that every subcommand shares: options with values,
// switches, positional arguments, numbers in a range, and reading a field file.

#include <cstdint>
#include <iosfwd>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"
#include "rules/field.h"

namespace kubrano::tools {

inline constexpr int exit_success = 0;
inline constexpr int exit_bad_input = 2;
// Stopped by an interrupt (SIGINT), as a shell reports it: 128 + the signal's number.
inline constexpr int exit_stopped = 130;

// A failure of the command line, named for the user.
struct Problem {
    std::string text;
};

struct ParsedOptions {
    std::map<std::string, std::string, std::less<>> values;  // "--name" -> value; the last wins
    std::set<std::string, std::less<>> switches;             // "--name"
    std::vector<std::string> positionals;                    // "-" is standard input

    const std::string* value(std::string_view name) const;
};

// Parses args from index 1 (index 0 is the subcommand). Options with values are written
// "--name value" or "--name=value"; a value may begin with '-'.
std::optional<Problem> parse_options(const std::vector<std::string>& args,
                                     const std::vector<std::string_view>& value_options,
                                     const std::vector<std::string_view>& switch_options,
                                     ParsedOptions& parsed);

std::optional<Problem> parse_in_range(std::string_view option, std::string_view text,
                                      std::int64_t lo, std::int64_t hi, std::int64_t& value);

// Reads a field file, or standard input for "-", through the shared check, and sets the side up
// from it (rules/field_text.h); on failure the side is untouched and the result says why.
platform::Result<> load_field_file(const std::string& path, std::istream& in,
                                   rules::side_rec& side);

// Writes "kubrano-sim: <problem>" as one line and returns exit_bad_input.
int report_problem(std::ostream& err, const Problem& problem);

// The name of a field file in messages.
std::string field_source_name(const std::string& path);

}  // namespace kubrano::tools
