// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A replay played through without a window, as fast as it goes: what the game gave, and
// whether that is what the replay says.

#include <string>

#include "play/replay.h"

namespace kubrano::play {

struct ReplayOutcome {
    ReplaySummary replayed;
    // Every event delivered, and the summary, the end state's digest with it, is the recorded
    // one.
    bool matches = false;
    // Empty unless the game and the record went separate ways.
    std::string divergence;
};

ReplayOutcome check_replay(const Replay& replay);

}  // namespace kubrano::play
