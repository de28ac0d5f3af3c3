// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// kubrano-sim run in the test's own process with its own streams: the exit status and what it
// wrote to each.

#include <sstream>
#include <string>
#include <vector>

#include "sim_command_line.h"

namespace kubrano::testing {

struct SimRun {
    int status;
    std::string out;
    std::string err;
};

// args without the program name; `input` is standard input.
inline SimRun run_sim(const std::vector<std::string>& args, const std::string& input = "") {
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    const int status = tools::run_kubrano_sim(args, in, out, err);
    return {status, out.str(), err.str()};
}

}  // namespace kubrano::testing
