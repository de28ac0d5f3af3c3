// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The end of a game as one number, so that a replay can be checked against the game it records:
// a canonical text of the end state, hashed with FNV-1a in 64 bits. The text, line by line:
//   player              then the player's field: 22 lines of 12 characters, top row first,
//                       '#' for a settled cell and '.' for an empty one
//   lines N             the player's lines
//   computer            the computer's field, as above
//   lines N             the computer's lines
//   level N
//   winner W            player, computer or none
// every line ending in one line feed.

#include <cstdint>
#include <string>
#include <string_view>

#include "play/replay.h"
#include "rules/game_state.h"

namespace kubrano::play {

std::string end_state_text(const rules::GameState& state, ReplayResult result);

std::uint64_t fnv1a64(std::string_view bytes);

inline std::uint64_t end_digest(const rules::GameState& state, ReplayResult result) {
    return fnv1a64(end_state_text(state, result));
}

}  // namespace kubrano::play
