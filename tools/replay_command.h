// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// kubrano-sim replay FILE... [--check]: plays replays without a window in virtual time and prints
// what each game gave. With --check the exit status says whether every one is true to its game.
//
// Exit status: 0 when every file was read (and, with --check, every end state's digest matches);
// 1 with --check when a replay plays to another end than it records, or stops fitting the rules;
// 2 when a file cannot be read, is damaged, is no replay, or is in a format this program does not
// read. The files are all played either way, each with its own lines.

#include <iosfwd>
#include <string>
#include <vector>

namespace kubrano::tools {

inline constexpr int exit_replay_differs = 1;

// args[0] is "replay".
int run_replay_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace kubrano::tools
