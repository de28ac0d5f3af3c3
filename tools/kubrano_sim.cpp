// SPDX-License-Identifier: GPL-3.0-or-later
// kubrano-sim: asks the computer opponent what it would do on a given field, shows what one lock
// does, and plays whole games headless.

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "sim_command_line.h"

namespace {

std::atomic<bool> interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

void on_interrupt(int) {
    interrupted = true;
}

// A long run of games stopped with Ctrl-C still reports the games it played. The handler goes
// after the first interrupt, so a second one ends the program at once. A run started with
// interrupts ignored (in the background of a script, under nohup) keeps ignoring them.
void stop_games_on_interrupt() {
    struct sigaction current {};
    if (sigaction(SIGINT, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) return;
    struct sigaction action {};
    action.sa_handler = on_interrupt;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const bool err_is_terminal = isatty(fileno(stderr)) == 1;
    // Only for games: the other commands end at once, or wait on standard input, where an
    // interrupt must end them as it ends any program.
    if (!args.empty() && args[0] == "games") stop_games_on_interrupt();
    return kubrano::tools::run_kubrano_sim(args, std::cin, std::cout, std::cerr, err_is_terminal,
                                           &interrupted);
}
