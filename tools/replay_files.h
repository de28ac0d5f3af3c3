// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The simulator's replays on disk: the header it gives its games, and each replay written whole
// under its final name or not at all.

#include <cstdint>
#include <optional>
#include <string>

#include "play/replay.h"

namespace kubrano::tools {

// game-000001.replay and so on, in the order the games were played.
std::string simulated_replay_name(std::uint64_t game_number);

// The program, the local date and time now, the simulator's names, the computer's strength.
play::ReplayHeader simulated_replay_header(bool swiftfall, computer::Strength strength);

// Written to a temporary name beside it, then renamed. On failure, why.
std::optional<std::string> write_replay_file(const std::string& path, const play::Replay& replay);

}  // namespace kubrano::tools
