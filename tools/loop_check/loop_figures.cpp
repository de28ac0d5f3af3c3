// SPDX-License-Identifier: GPL-3.0-or-later
#include "loop_figures.h"

#include <algorithm>
#include <cstdlib>

namespace kubrano::tools {
namespace {

// Within two steps of zero: what is left of music that has stopped, dither and rounding.
constexpr int near_silence = 2;

struct Range {
    std::int64_t from = 0;  // frames, end excluded
    std::int64_t to = 0;
};

int sample(std::span<const std::int16_t> samples, std::int64_t frame, int channel) {
    return samples[static_cast<std::size_t>(2 * frame + channel)];
}

bool silent(std::span<const std::int16_t> samples, std::int64_t frame) {
    return std::abs(sample(samples, frame, 0)) <= near_silence &&
           std::abs(sample(samples, frame, 1)) <= near_silence;
}

std::int64_t longest_silence(std::span<const std::int16_t> samples, Range range) {
    std::int64_t longest = 0;
    std::int64_t run = 0;
    for (std::int64_t f = range.from; f < range.to; ++f) {
        run = silent(samples, f) ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

int largest_step(std::span<const std::int16_t> samples, Range range) {
    int largest = 0;
    for (std::int64_t f = std::max<std::int64_t>(range.from, 1); f < range.to; ++f) {
        for (int c = 0; c < 2; ++c) {
            largest =
                std::max(largest, std::abs(sample(samples, f, c) - sample(samples, f - 1, c)));
        }
    }
    return largest;
}

// The summed distance between the left channel at `at` and at `reference`, over `length` frames.
std::int64_t distance(std::span<const std::int16_t> samples, std::int64_t at,
                      std::int64_t reference, std::int64_t length) {
    std::int64_t sum = 0;
    for (std::int64_t i = 0; i < length; ++i) {
        sum += std::abs(sample(samples, at + i, 0) - sample(samples, reference + i, 0));
    }
    return sum;
}

// Where the second pass begins: the offset from the loop point, in [earliest, latest], at which
// the recording best repeats a stretch of the first pass. A stretch a while into the tune is
// used, where the tail of the first pass has died away in a seamless loop.
std::int64_t find_restart(std::span<const std::int16_t> samples, std::int64_t start,
                          std::int64_t pass, std::int64_t earliest, std::int64_t latest, int rate) {
    const std::int64_t into = std::min<std::int64_t>(rate, pass / 2);
    const std::int64_t length = std::min<std::int64_t>(rate / 10, pass / 4);
    const std::int64_t reference = start + into;
    auto cost = [&](std::int64_t offset) {
        return distance(samples, start + pass + offset + into, reference, length);
    };
    constexpr std::int64_t coarse = 8;
    std::int64_t best = earliest;
    for (std::int64_t offset = earliest; offset <= latest; offset += coarse) {
        if (cost(offset) < cost(best)) best = offset;
    }
    const std::int64_t around = best;
    for (std::int64_t offset = std::max(earliest, around - coarse);
         offset <= std::min(latest, around + coarse); ++offset) {
        if (cost(offset) < cost(best)) best = offset;
    }
    return best;
}

}  // namespace

LoopFigures measure_loop(std::span<const std::int16_t> samples, std::int64_t pass, int rate) {
    LoopFigures figures;
    const auto frames = static_cast<std::int64_t>(samples.size() / 2);
    std::int64_t start = 0;
    while (start < frames && sample(samples, start, 0) == 0 && sample(samples, start, 1) == 0) {
        ++start;
    }
    const std::int64_t before = rate / 20;
    const std::int64_t after = rate / 2;
    const std::int64_t earliest = -rate / 4;
    const std::int64_t latest = 3 * rate;
    const std::int64_t searched = std::min<std::int64_t>(rate, pass / 2) + rate / 10;
    if (start == frames || pass <= before ||
        start + pass + std::max(latest + searched, latest + after) > frames) {
        return figures;
    }
    const std::int64_t restart =
        start + pass + find_restart(samples, start, pass, earliest, latest, rate);
    const Range around{std::min(start + pass, restart) - before, restart + after};

    // From the second frame: the step out of the silence before the tune is not the music's.
    const Range first_pass{start + 1, start + pass - before};
    const double ms_per_frame = 1000.0 / rate;
    figures.found = true;
    figures.music_start = start;
    figures.loop_point = start + pass;
    figures.restart_ms = static_cast<double>(restart - (start + pass)) * ms_per_frame;
    figures.gap_ms = static_cast<double>(longest_silence(samples, around)) * ms_per_frame;
    figures.own_gap_ms = static_cast<double>(longest_silence(samples, first_pass)) * ms_per_frame;
    figures.loop_step = largest_step(samples, around);
    figures.own_step = largest_step(samples, first_pass);
    double sum = 0.0;
    for (std::int64_t i = 2 * start; i < 2 * frames; ++i)
        sum += samples[static_cast<std::size_t>(i)];
    figures.dc_offset = sum / static_cast<double>(2 * (frames - start)) / 32768.0;
    return figures;
}

}  // namespace kubrano::tools
