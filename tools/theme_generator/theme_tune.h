// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The default theme's music: an original 32-bar tune in A minor at 120 bpm (64 seconds) for
// lead, pad, arpeggio, bass and drums. Its last bar sits on the dominant and its End of Track
// falls exactly on the bar line, so played again from the start it continues without a seam.

#include <cstdint>
#include <vector>

namespace kubrano::theme {

inline constexpr int ticks_per_quarter = 480;
inline constexpr int tune_bars = 32;

// A standard MIDI file, format 1.
std::vector<std::uint8_t> theme_tune();

}  // namespace kubrano::theme
