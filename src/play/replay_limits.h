// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How much of each part a replay may hold: what the recorder can write, with a margin, and no
// more. A file beyond these was made by hand or damaged, and the reader refuses it at the line
// that goes too far, before it holds more of it; so watching, checking or listing a file costs
// at most what a real game's file costs. docs/replay-format.md gives the figures' reasons.

#include <cstddef>

namespace kubrano::play {

// Bytes of one line without its end. The longest line a game writes is a carried record, about
// 250 bytes; names of 40 four-byte characters need 167.
inline constexpr std::size_t max_line_bytes = 512;

// key=value lines before "events" and after "end", blank ones counted: a game writes 11 and 7,
// and later versions may add a few keys that this one passes over.
inline constexpr int max_key_value_lines = 64;

// Characters (not bytes) of a name, the program's version and the date: the nickname box takes
// at most 40, and the rest are shorter.
inline constexpr std::size_t max_text_chars = 40;

// Events of one replay. A game records about 20 a second while its clocks run (measured with
// kubrano-sim games at every strength, with and without Swiftfall) and a held key adds its
// repeats; a paused game records only keys. This is hours of play at the fastest rate, and a
// game that grows beyond it is not kept.
inline constexpr std::size_t max_events = 2'000'000;

// Events handled within one millisecond. Each of the three clocks fires at most once per turn
// of the event loop, and keys come as fast as the window handles them, a few microseconds
// each: simulated games record at most 10 at one time. A game that exceeds it is not kept.
inline constexpr std::size_t max_events_at_one_ms = 1000;

}  // namespace kubrano::play
