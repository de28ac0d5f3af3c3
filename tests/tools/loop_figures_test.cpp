// SPDX-License-Identifier: GPL-3.0-or-later
#include "loop_figures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace kubrano::tools {
namespace {

constexpr int rate = 8'000;
constexpr std::int64_t pass = 8'000;   // one second
constexpr std::int64_t lead_in = 300;  // silence before the music starts

// A tune of one second, as the recording holds it from `lead_in` on: two tones whose sum repeats
// once a pass and nowhere within it, so that the second pass can be found. `restart` says what
// happens at the loop point.
enum class Restart { seamless, after_250_ms_of_silence, hard_cut, offset_below_zero };

std::vector<std::int16_t> recording(Restart restart, std::int64_t frames) {
    std::vector<std::int16_t> out(static_cast<std::size_t>(2 * frames), 0);
    auto put = [&](std::int64_t frame, double tone, double offset) {
        const auto at = static_cast<std::size_t>(2 * frame);
        out[at] = static_cast<std::int16_t>(std::lround((tone + offset) * 32767));
        out[at + 1] = static_cast<std::int16_t>(std::lround((0.5 * tone + offset) * 32767));
    };
    for (std::int64_t f = lead_in; f < frames; ++f) {
        std::int64_t t = f - lead_in;
        const double shift = 0.01;  // not zero, so that the music's first frame is not silent
        if (restart == Restart::after_250_ms_of_silence && t >= pass) {
            t -= rate / 4;
            if (t < pass) continue;
        }
        // A tune whose end does not meet its start: the loop cuts from the tone's peak to its
        // start, where it crosses zero.
        const double cycles = restart == Restart::hard_cut ? 220.25 : 220.0;
        const double x = double(t % pass) / pass;
        const double tone = 0.2 * std::sin(2 * std::numbers::pi * (cycles * x + shift)) +
                            0.1 * std::sin(2 * std::numbers::pi * 37.0 * x);
        put(f, tone, restart == Restart::offset_below_zero ? -0.015 : 0.0);
    }
    return out;
}

TEST(LoopFigures, TellASeamlessLoopFromAGapACutAndAnOffset) {
    const std::int64_t frames = lead_in + 6 * pass;
    const struct {
        Restart restart;
        bool seamless;
        double restart_ms;
        double gap_from, gap_to;
        double dc_from, dc_to;
    } cases[] = {
        {Restart::seamless, true, 0.0, 0.0, 0.5, -0.0005, 0.0005},
        {Restart::after_250_ms_of_silence, false, 250.0, 249.0, 251.0, -0.0005, 0.0005},
        {Restart::hard_cut, false, 0.0, 0.0, 0.5, -0.0005, 0.0005},
        {Restart::offset_below_zero, true, 0.0, 0.0, 0.5, -0.0155, -0.0145},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.restart));
        const LoopFigures f = measure_loop(recording(c.restart, frames), pass, rate);
        ASSERT_TRUE(f.found);
        EXPECT_EQ(f.music_start, lead_in);
        EXPECT_EQ(f.loop_point, lead_in + pass);
        EXPECT_DOUBLE_EQ(f.restart_ms, c.restart_ms);
        EXPECT_GE(f.gap_ms, c.gap_from);
        EXPECT_LE(f.gap_ms, c.gap_to);
        EXPECT_GE(f.dc_offset, c.dc_from);
        EXPECT_LE(f.dc_offset, c.dc_to);
        EXPECT_EQ(f.seamless(10.0), c.seamless)
            << "gap " << f.gap_ms << " ms, step " << f.loop_step << " against " << f.own_step;
    }
}

TEST(LoopFigures, ARecordingThatEndsBeforeTheLoopIsNotMeasured) {
    const LoopFigures short_one =
        measure_loop(recording(Restart::seamless, lead_in + pass + 3 * rate), pass, rate);
    EXPECT_FALSE(short_one.found);
    EXPECT_FALSE(short_one.seamless(10.0));
    const std::vector<std::int16_t> silence(2 * 3 * pass, 0);
    EXPECT_FALSE(measure_loop(silence, pass, rate).found);
}

}  // namespace
}  // namespace kubrano::tools
