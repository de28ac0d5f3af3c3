// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Figures of a recorded loop point: what a listener hears where a repeating tune starts again.
//
// The recording is what the game played (SDL's disk audio output: 16-bit stereo frames), with
// the music alone, from before the tune starts until a few seconds past the end of its first
// pass. The tune starts at the first frame that is not silent, so its loop point lies one pass
// later; where the second pass really begins is found by matching a stretch of the first pass,
// since a player may restart the tune late.

#include <cstdint>
#include <span>

namespace kubrano::tools {

struct LoopFigures {
    bool found = false;            // false: no music, or the recording ends before the loop
    std::int64_t music_start = 0;  // frame
    std::int64_t loop_point = 0;   // frame
    double restart_ms = 0.0;       // how late after the loop point the second pass begins
    double gap_ms = 0.0;           // the longest near-silence around the restart
    double own_gap_ms = 0.0;       // the longest near-silence inside the first pass
    int loop_step = 0;             // the largest sample-to-sample change around the restart
    int own_step = 0;              // the largest inside the first pass
    double dc_offset = 0.0;        // the music's mean, as a fraction of full scale

    bool seamless(double gap_allowed_ms) const {
        return found && restart_ms <= gap_allowed_ms && gap_ms <= gap_allowed_ms &&
               loop_step <= own_step;
    }
};

// `samples`: interleaved stereo. The second pass is looked for up to 3 s after the loop point,
// and the figures are taken from 50 ms before the loop point to 500 ms after the restart.
LoopFigures measure_loop(std::span<const std::int16_t> samples, std::int64_t pass, int rate);

}  // namespace kubrano::tools
