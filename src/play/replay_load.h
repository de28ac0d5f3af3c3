// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A replay file read through the program's checked file read, with a size limit far above any
// real game (a game of hours writes a few hundred kilobytes), and then parsed.

#include <string>

#include "platform/checked_file.h"
#include "play/replay_file.h"

namespace kubrano::play {

inline constexpr platform::FileKind replay_file_kind{"replay", 32 * platform::megabytes};

// The message names the file. A file that cannot be read counts as damaged.
ReplayRead load_replay(const std::string& path);

}  // namespace kubrano::play
