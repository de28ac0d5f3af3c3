// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The default theme's ten sound effects, synthesised from oscillators, filtered noise and
// envelopes: 44.1 kHz, 16-bit mono, faded in and out so they never click, and mixed by event:
// frequent small events quiet, rare big ones louder.

#include <cstdint>
#include <string>
#include <vector>

namespace kubrano::theme {

inline constexpr int sample_rate = 44'100;

struct SoundEffect {
    std::string name;  // the theme's sound name, also the file's name
    std::vector<std::int16_t> samples;
};

// In the theme's order of sound names.
std::vector<SoundEffect> make_sound_effects();

// A RIFF WAVE file of mono 16-bit samples at sample_rate.
std::vector<std::uint8_t> wave_file(const std::vector<std::int16_t>& samples);

}  // namespace kubrano::theme
