// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/music_loop.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>

#include "platform/checked_file.h"

namespace kubrano::platform {
namespace {

constexpr double dc_cut_hz = 5.0;
// Time for the high-pass to forget the start: its time constant is 32 ms at 5 Hz, and 0.5 s lets
// what remains of the start fall far below one step of 16 bits, so both ends of the repeating
// part meet.
constexpr double settle_seconds = 0.5;

// Makes each frame of `samples` (one pass and its tail, then silence) the sum of every pass that
// sounds at it. Frames are visited from the last one down, so that the earlier frames it adds
// still hold the single pass.
void sum_passes_in_place(std::vector<float>& samples, std::int64_t rendered_frames,
                         std::int64_t pass) {
    const auto frames = static_cast<std::int64_t>(samples.size() / 2);
    for (std::int64_t t = frames - 1; t >= pass; --t) {
        for (std::int64_t earlier = t - pass; earlier >= 0; earlier -= pass) {
            if (earlier >= rendered_frames) continue;
            samples[static_cast<std::size_t>(2 * t)] +=
                samples[static_cast<std::size_t>(2 * earlier)];
            samples[static_cast<std::size_t>(2 * t + 1)] +=
                samples[static_cast<std::size_t>(2 * earlier + 1)];
        }
    }
}

// A one-pole DC blocker on each channel, from silence.
void remove_offset(std::vector<float>& samples, int rate) {
    const double pole = 1.0 - 2.0 * std::numbers::pi * dc_cut_hz / rate;
    for (int channel = 0; channel < 2; ++channel) {
        double previous_in = 0.0;
        double previous_out = 0.0;
        for (std::size_t i = static_cast<std::size_t>(channel); i < samples.size(); i += 2) {
            const double in = samples[i];
            previous_out = in - previous_in + pole * previous_out;
            previous_in = in;
            samples[i] = static_cast<float>(previous_out);
        }
    }
}

void put_text(std::vector<std::uint8_t>& out, std::string_view four) {
    out.insert(out.end(), four.begin(), four.end());
}

void put_number(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace

std::int64_t max_rendered_frames(int rate) {
    constexpr std::int64_t frame_bytes = 4;
    constexpr std::int64_t most_bytes = file_kind::rendered_tune.max_bytes;
    constexpr auto head_bytes = static_cast<std::int64_t>(looped_wave_header_bytes);
    return std::min(std::int64_t{rate} * max_rendered_seconds,
                    (most_bytes - head_bytes) / frame_bytes);
}

std::string rendering_file_name(const std::string& output, long pid) {
    return output + ".tmp-" + std::to_string(pid);
}

std::int64_t pass_frames(double milliseconds, int rate) {
    return std::llround(milliseconds * rate / 1000.0);
}

LoopedTune arrange_loop(std::vector<float> rendered, std::int64_t pass, int rate) {
    LoopedTune tune;
    if (pass <= 0 || rate <= 0) return tune;
    const auto rendered_frames = static_cast<std::int64_t>(rendered.size() / 2);
    // From the end of the first pass's tail on, the sum of the passes repeats exactly.
    const std::int64_t tail = std::max<std::int64_t>(0, rendered_frames - pass);
    tune.loop_start = tail + std::llround(settle_seconds * rate);
    tune.loop_frames = pass;
    // In place: a minute of music in floats is large enough once.
    std::vector<float> sum = std::move(rendered);
    sum.resize(static_cast<std::size_t>(2 * (tune.loop_start + pass)), 0.0F);
    sum_passes_in_place(sum, rendered_frames, pass);
    remove_offset(sum, rate);
    tune.samples.reserve(sum.size());
    for (const float value : sum) {
        const double scaled = std::round(static_cast<double>(value) * 32767.0);
        if (std::abs(scaled) > 32767.0) ++tune.clipped;
        tune.samples.push_back(static_cast<std::int16_t>(std::clamp(scaled, -32767.0, 32767.0)));
    }
    return tune;
}

std::vector<std::uint8_t> looped_wave_header(const LoopedTune& tune, int rate) {
    constexpr std::uint32_t channels = 2;
    constexpr std::uint32_t frame_bytes = 2 * channels;
    const auto data_bytes = static_cast<std::uint32_t>(tune.samples.size() * 2);
    constexpr std::uint32_t fmt_bytes = 16;
    constexpr std::uint32_t smpl_bytes = 36 + 24;
    std::vector<std::uint8_t> out;
    out.reserve(looped_wave_header_bytes);
    put_text(out, "RIFF");
    put_number(out, 4 + (8 + fmt_bytes) + (8 + smpl_bytes) + (8 + data_bytes), 4);
    put_text(out, "WAVE");

    put_text(out, "fmt ");
    put_number(out, fmt_bytes, 4);
    put_number(out, 1, 2);  // integer PCM
    put_number(out, channels, 2);
    put_number(out, static_cast<std::uint32_t>(rate), 4);
    put_number(out, static_cast<std::uint32_t>(rate) * frame_bytes, 4);
    put_number(out, frame_bytes, 2);
    put_number(out, 16, 2);

    // The sampler chunk: one forward loop over the repeating part, played without end.
    put_text(out, "smpl");
    put_number(out, smpl_bytes, 4);
    put_number(out, 0, 4);                                                   // manufacturer
    put_number(out, 0, 4);                                                   // product
    put_number(out, static_cast<std::uint32_t>(1'000'000'000LL / rate), 4);  // ns per frame
    put_number(out, 60, 4);                                                  // unity note
    put_number(out, 0, 4);                                                   // pitch fraction
    put_number(out, 0, 4);                                                   // SMPTE format
    put_number(out, 0, 4);                                                   // SMPTE offset
    put_number(out, 1, 4);                                                   // loops
    put_number(out, 0, 4);                                                   // sampler data
    put_number(out, 0, 4);                                                   // cue point id
    put_number(out, 0, 4);                                                   // forward
    put_number(out, static_cast<std::uint32_t>(tune.loop_start), 4);
    put_number(out, static_cast<std::uint32_t>(tune.loop_start + tune.loop_frames - 1), 4);
    put_number(out, 0, 4);  // fraction
    put_number(out, 0, 4);  // play count: endless

    put_text(out, "data");
    put_number(out, data_bytes, 4);
    return out;
}

std::vector<std::uint8_t> wave_data(std::span<const std::int16_t> samples) {
    std::vector<std::uint8_t> out;
    out.reserve(samples.size() * 2);
    for (const std::int16_t sample : samples) {
        put_number(out, static_cast<std::uint16_t>(sample), 2);
    }
    return out;
}

}  // namespace kubrano::platform
