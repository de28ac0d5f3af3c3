// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One event line of a replay, "MS WORD [VALUE]", both ways, and the eight key codes that the
// header's keys and the keys event hold.

#include <optional>
#include <string>
#include <string_view>

#include "play/replay.h"

namespace kubrano::play {

std::string event_line(const Replay& replay, const ReplayItem& item);

// Reads one event line into `item`; the keys of a keys event go to `keys`, and the item's value
// is then left for the caller to set. On a malformed line, why.
std::optional<std::string> read_event_line(std::string_view line, ReplayItem& item,
                                           KeyBindings& keys);

std::string keys_text(const KeyBindings& keys);
bool parse_keys(std::string_view text, KeyBindings& keys);

}  // namespace kubrano::play
