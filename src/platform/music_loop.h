// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Turns one rendered pass of a tune into a wave file that repeats without a seam.
//
// A tune that repeats is heard as the sum of its passes, each starting one pass length after the
// one before, each with its tail (the release and the reverb that sound on after its last beat).
// A hard cut at the end of a pass drops that tail and starts the next pass from silence, which
// clicks. The file written here holds the sum instead: the first pass as it begins, then the
// repeating part, which carries the tail of the pass before it. The wave's loop points (a "smpl"
// chunk, which SDL_mixer follows sample-exactly) mark the repeating part, so a player that
// streams the file wraps with no gap and no step that the music itself does not make.
//
// The soundfont's samples bring a small constant offset; a high-pass far below hearing (5 Hz)
// removes it, so the music neither starts nor stops with a step.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kubrano::platform {

// The longest tune rendered and streamed: ten minutes (115 MB at 48 kHz), and never more than a
// rendered tune's file may hold (256 MB, which the highest rates reach sooner). The renderer
// refuses a longer tune, which then plays through the synthesiser, and the player refuses a
// longer file.
inline constexpr int max_rendered_seconds = 600;
std::int64_t max_rendered_frames(int rate);

// The name the renderer with process id `pid` writes `output` under until it is complete. The
// game knows it too, to remove what a renderer that was killed or crashed leaves.
std::string rendering_file_name(const std::string& output, long pid);

// The frames of one pass of a tune `milliseconds` long at `rate` frames per second. The renderer
// and the player both use it, so that both see a pass end on the same frame.
std::int64_t pass_frames(double milliseconds, int rate);

struct LoopedTune {
    std::vector<std::int16_t> samples;  // interleaved stereo, left first
    std::int64_t loop_start = 0;        // the first frame of the repeating part
    std::int64_t loop_frames = 0;       // its length: one pass
    std::int64_t clipped = 0;           // samples that went past full scale and were held there

    std::int64_t frames() const { return static_cast<std::int64_t>(samples.size() / 2); }
};

// `rendered`: interleaved stereo samples in [-1, 1] of one pass from silence, followed by its
// tail until it has died away. The result starts with the pass and ends with exactly one pass of
// the repeating part.
LoopedTune arrange_loop(std::vector<float> rendered, std::int64_t pass, int rate);

// The bytes of looped_wave_header(): the RIFF header, the format chunk (16 bytes), the sampler
// chunk with its one loop (60 bytes) and the data chunk's header.
inline constexpr std::size_t looped_wave_header_bytes = 12 + (8 + 16) + (8 + 60) + 8;

// The head of a 16-bit stereo RIFF WAVE file of the tune, up to its samples, with the repeating
// part as an endless loop. The samples follow it as wave_data() gives them.
std::vector<std::uint8_t> looped_wave_header(const LoopedTune& tune, int rate);
// Samples as the wave file stores them: little-endian, whatever the machine.
std::vector<std::uint8_t> wave_data(std::span<const std::int16_t> samples);

}  // namespace kubrano::platform
