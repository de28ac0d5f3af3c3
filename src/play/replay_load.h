// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A replay file read through the program's checked file read, and then parsed. The size limit
// is what the most events a replay may hold take (replay_limits.h): lines of 14 to 18 bytes for
// a game of days. A game of an hour writes about half a megabyte.

#include <string>

#include "platform/checked_file.h"
#include "play/replay_file.h"

namespace kubrano::play {

inline constexpr platform::FileKind replay_file_kind{"replay", 32 * platform::megabytes};

// The message names the file. A file that cannot be read counts as damaged.
ReplayRead load_replay(const std::string& path);

}  // namespace kubrano::play
