#pragma once
// The command line of kubrano-sim, kept apart from main() so that tests can run it with their
// own streams.
//
//   kubrano-sim plan --piece P [--next N] FIELD
//
// asks the computer opponent where it would put a piece that has just entered the field FIELD
// (a file, or "-" for standard input: 22 lines of 12 characters, '.' empty, '#' or 'X' occupied)
// and prints "rank=R column=C orientation=O rotations=K".

#include <iosfwd>
#include <string>
#include <vector>

namespace kubrano::tools {

inline constexpr int exit_success = 0;
inline constexpr int exit_bad_input = 2;

// args without the program name. Returns the exit status; malformed input gets one line on err.
int run_kubrano_sim(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                    std::ostream& err);

}  // namespace kubrano::tools
