// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command line of kubrano-sim, kept apart from main() so that tests can run it with their
// own streams.
//
//   kubrano-sim plan --piece P [--next N] FIELD
//   kubrano-sim lock --side player|computer --at P,C,R [--other P,C,R] [--seed S]
//                    PLAYER_FIELD COMPUTER_FIELD
//   kubrano-sim games --count N [--seed S] [--swiftfall] [--check] [--computer LEVEL]
//                     [--player autopilot|LEVEL]
//   kubrano-sim strengths [--games N] [--seed S]
//   kubrano-sim tune [--games N] [--rounds R] [--seed S]
//
// plan asks the computer opponent where it would put a piece that has just entered the field
// FIELD (a file, or "-" for standard input: 22 lines of 12 characters, '.' empty, '#' or 'X'
// occupied) and prints "rank=R column=C orientation=O rotations=K". lock shows what one lock does
// to both fields (lock_query.h). games plays whole games headless and prints a summary
// (simulator.h), with the computer at strength LEVEL (easy, normal, hard or master) and the
// player's side as the autopilot or as LEVEL would play it. strengths measures how often each
// strength wins and prints the table (strength_table.h); tune searches Hard's weights
// (weight_tuner.h).

#include <atomic>
#include <iosfwd>
#include <string>
#include <vector>

#include "command_line_options.h"

namespace kubrano::tools {

// args without the program name. Returns the exit status; malformed input gets one line on err.
// With err_is_terminal, long runs show their progress on err. `games` ends after the game being
// played once `stop` is set, prints the summary of the games played so far and returns
// exit_stopped.
int run_kubrano_sim(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                    std::ostream& err, bool err_is_terminal = false,
                    const std::atomic<bool>* stop = nullptr);

}  // namespace kubrano::tools
