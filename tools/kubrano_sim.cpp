// SPDX-License-Identifier: GPL-3.0-or-later
// kubrano-sim: asks the computer opponent what it would do on a given field, shows what one lock
// does, and plays whole games headless.

#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "sim_command_line.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const bool err_is_terminal = isatty(fileno(stderr)) == 1;
    return kubrano::tools::run_kubrano_sim(args, std::cin, std::cout, std::cerr, err_is_terminal);
}
