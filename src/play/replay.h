// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One recorded game as values: what the game was played with, every input in order with the
// values read on the way, and what came of it. replay_file.h writes and reads it as text;
// docs/replay-format.md describes that text.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "computer/computer_plan.h"
#include "play/game_inputs.h"
#include "play/key_bindings.h"
#include "rules/game_state.h"

namespace kubrano::play {

// The format this program writes and the only one it reads. It changes whenever a replay of one
// format would play differently, or not at all, under the rules of the other.
inline constexpr int replay_format = 1;

// The program's version, as the header names it.
const char* program_version();

// The state a game start leaves as it was (the previous game's last pieces and the computer's
// last target, among others) matters to the game that follows, so a replay starts from all of it.
struct CarriedState {
    rules::GameState state;
    computer::computer_plan plan;
};

struct ReplayHeader {
    std::string program;  // the version that recorded the game
    std::string date;     // local time at the start, YYYY-MM-DDTHH:MM:SS
    std::string player_name;
    std::string computer_name;
    std::string strength = "normal";
    // The no-delay setting at the start; the game itself reads it from the events.
    bool swiftfall = false;
    // The player's keys at the start; later changes come as events.
    KeyBindings keys;
    CarriedState carried;
};

// One line of the events: an input, a value read, or a message opening or closing, at the
// milliseconds since the start was asked for. For key_bindings, value indexes Replay::key_sets.
struct ReplayItem {
    std::uint64_t ms = 0;
    InputKind kind = InputKind::timer1;
    std::uint32_t value = 0;
    friend bool operator==(const ReplayItem&, const ReplayItem&) = default;
};

enum class ReplayResult : std::uint8_t { player_won, computer_won, stopped, unfinished };

struct SideStats {
    std::uint32_t pieces = 0;  // pieces that entered the side's field during the game
    std::int32_t lines = 0;
    std::uint32_t attacks_sent = 0;
    std::uint32_t attack_rows_sent = 0;
    friend bool operator==(const SideStats&, const SideStats&) = default;
};

struct ReplaySummary {
    ReplayResult result = ReplayResult::unfinished;
    // From the input that started the game to the one that ended it (or the last one).
    std::uint64_t duration_ms = 0;
    std::array<SideStats, 2> sides{};  // player, computer
    // FNV-1a (64 bits) of the end state's text (end_digest.h).
    std::uint64_t digest = 0;

    const SideStats& side(rules::Side s) const { return sides[static_cast<std::size_t>(s)]; }
    SideStats& side(rules::Side s) { return sides[static_cast<std::size_t>(s)]; }
    friend bool operator==(const ReplaySummary&, const ReplaySummary&) = default;
};

struct Replay {
    ReplayHeader header;
    std::vector<ReplayItem> items;
    std::vector<KeyBindings> key_sets;
    ReplaySummary summary;
};

}  // namespace kubrano::play
