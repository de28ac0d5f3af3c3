// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The header of a RIFF WAVE file, read before the sound library sees the file. The library's own
// loader takes whatever it is given: a rate of 1 Hz overflows its conversion, and a file of
// another kind under a ".wav" name goes to a decoder that may render music for minutes into
// memory. Only what a sound effect needs passes: uncompressed PCM, 1 or 2 channels of 8 or 16
// bits, a sane rate and length, and a data chunk that lies within the file.

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/result.h"

namespace kubrano::platform {

inline constexpr int min_wave_rate = 4'000;
inline constexpr int max_wave_rate = 192'000;
// Effects last a few seconds; the limit keeps the sound converted for playing within some tens
// of megabytes whatever the file's rate.
inline constexpr int max_wave_seconds = 60;

struct WaveFormat {
    int channels = 0;
    int sample_rate = 0;
    int bits = 0;
    std::size_t data_offset = 0;  // where the samples begin in the file
    std::size_t data_bytes = 0;
};

// The format, or the reason (a phrase such as "it is sampled at 1 Hz") why the bytes are no
// sound the program plays.
Result<WaveFormat> read_wave_format(std::span<const std::uint8_t> bytes);

}  // namespace kubrano::platform
