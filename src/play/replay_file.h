// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A replay as a small text file (docs/replay-format.md): the header, one line per event, and the
// summary with the digest of the end state. Reading checks every line, so that a damaged or
// foreign file is refused with the line that gave it away instead of playing something wrong.

#include <optional>
#include <string>
#include <string_view>

#include "play/replay.h"

namespace kubrano::play {

std::string replay_text(const Replay& replay);

enum class ReplayProblem : std::uint8_t {
    none,
    foreign,          // not a replay at all
    unknown_version,  // a replay in a format this program does not read
    damaged,          // a replay whose text is broken somewhere
};

struct ReplayRead {
    std::optional<Replay> replay;
    ReplayProblem problem = ReplayProblem::none;
    std::string message;  // for the player; empty when the replay was read
};

ReplayRead read_replay(std::string_view text);

// The summary's result as the file and the views name it: player, computer, stopped,
// unfinished.
const char* result_word(ReplayResult result);

}  // namespace kubrano::play
