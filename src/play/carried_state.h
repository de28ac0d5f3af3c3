// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The carried state as four header values, one per record, each a list of name:value fields
// separated by single spaces: carry.game, carry.player, carry.computer and carry.plan. Numbers
// are decimal, lists of numbers comma-separated, and a field's grid is 22 rows of three hex
// digits each, top row first, the leftmost column in the highest bit. Every field is required;
// docs/replay-format.md lists them.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "play/replay.h"

namespace kubrano::play {

struct CarriedText {
    std::string game;
    std::string player;
    std::string computer;
    std::string plan;
};

CarriedText carried_text(const CarriedState& carried);

// The state from its four values; on malformed text, nullopt and the problem in `error`.
std::optional<CarriedState> read_carried_text(const CarriedText& text, std::string& error);

}  // namespace kubrano::play
