// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/music_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

namespace kubrano::platform {
namespace {

// Checks that one rendered pass, arranged into a lead-in and a loop, sounds the same as the tune
// repeated end to end, and that the WAVE header written for it describes that loop. A made-up pass
// goes through arrange_loop; the result is played with the loop's jump and compared with a sum of
// overlapping passes worked out separately. The header test joins looped_wave_header and wave_data
// and reads the bytes back. Samples are interleaved left and right, so frame f starts at index 2 *
// f.
constexpr int rate = 8'000;
constexpr std::int64_t pass = 2'000;

// One pass as a soundfont renders it: notes through the pass, the last one still ringing after
// the pass's end for `tail` frames, and an offset of -0.015 wherever a note sounds.
std::vector<float> rendered_pass(std::int64_t tail) {
    std::vector<float> out;
    for (std::int64_t t = 0; t < pass + tail; ++t) {
        const auto at = static_cast<double>(t);
        // A note starts every 500 frames, so frame 1,234 belongs to the one from 1,000 and is 234
        // frames old. Past the pass's end the note from 1,500 goes on ageing, which keeps the
        // sound unbroken across frame 2,000.
        const double note_start = t < pass ? std::floor(at / 500.0) * 500.0 : 1500.0;
        const double age = (at - note_start) / rate;
        const double ring = std::exp(-4.0 * age);
        // The tail falls in a straight line from 1 at its first frame to 1 / tail at its last.
        // With a tail of 0 no frame lies past the pass, so the division is never reached.
        const double fade =
            t < pass
                ? 1.0
                : std::max(0.0, 1.0 - static_cast<double>(t - pass) / static_cast<double>(tail));
        const double tone = 0.4 * ring * fade * std::sin(2 * std::numbers::pi * 330.0 * age);
        const double offset = -0.015 * ring * fade;
        out.push_back(static_cast<float>(tone + offset));
        out.push_back(static_cast<float>(0.5 * tone + offset));
    }
    return out;
}

// What a listener hears when the tune is played over and over without a break: each pass added
// in at its start, as one long stream, with the offset taken out as a DC blocker would.
std::vector<double> heard_continuously(const std::vector<float>& one, std::int64_t frames) {
    std::vector<double> stream(static_cast<std::size_t>(2 * frames), 0.0);
    for (std::int64_t start = 0; start < frames; start += pass) {
        // A pass with its tail can outlast several later starts: with a tail of 5,000 frames it
        // lasts 7,000, and up to four overlap. Whatever would run past the stream's end is
        // dropped.
        for (std::size_t i = 0; i < one.size() && 2 * start + std::int64_t(i) < 2 * frames; ++i) {
            stream[static_cast<std::size_t>(2 * start) + i] += one[i];
        }
    }
    const double pole = 1.0 - 2.0 * std::numbers::pi * 5.0 / rate;
    double in[2] = {0, 0};
    double out[2] = {0, 0};
    for (std::size_t i = 0; i < stream.size(); ++i) {
        const std::size_t c = i % 2;
        // Each output is the change in the input plus the last output shrunk by the pole, about
        // 0.9961 here, so a constant input dies away while the 330 Hz tone passes nearly
        // unchanged. Each channel keeps its own state.
        out[c] = stream[i] - in[c] + pole * out[c];
        // Saved before the next line overwrites the sample in place, since the next step needs the
        // unfiltered value.
        in[c] = stream[i];
        stream[i] = out[c];
    }
    return stream;
}

// The file as a streaming player plays it: from the start, and from the loop's end back to its
// start, `frames` frames in all.
std::vector<std::int16_t> played(const LoopedTune& tune, std::int64_t frames) {
    std::vector<std::int16_t> out;
    std::int64_t at = 0;
    for (std::int64_t i = 0; i < frames; ++i) {
        out.push_back(tune.samples[static_cast<std::size_t>(2 * at)]);
        out.push_back(tune.samples[static_cast<std::size_t>(2 * at + 1)]);
        // The jump comes before the frame at loop_start + loop_frames is read, so that end is
        // exclusive, unlike the one in the file's header.
        if (++at == tune.loop_start + tune.loop_frames) at = tune.loop_start;
    }
    return out;
}

struct TailCase {
    const char* name;
    std::int64_t tail;
};

class LoopArrangement : public ::testing::TestWithParam<TailCase> {};

TEST_P(LoopArrangement, PlayedInALoopItSoundsLikeTheTuneRepeatedWithoutABreak) {
    const std::vector<float> one = rendered_pass(GetParam().tail);
    const LoopedTune tune = arrange_loop(one, pass, rate);
    ASSERT_EQ(tune.loop_frames, pass);
    ASSERT_EQ(tune.frames(), tune.loop_start + pass);
    ASSERT_GE(tune.loop_start, GetParam().tail) << "the loop must start after the first tail";

    // Five passes, so that the loop wraps several times.
    const std::int64_t frames = 5 * pass + tune.loop_start;
    const std::vector<std::int16_t> heard = played(tune, frames);
    const std::vector<double> expected = heard_continuously(one, frames);
    double worst = 0.0;
    std::int64_t worst_frame = 0;
    for (std::size_t i = 0; i < heard.size(); ++i) {
        // Measured in steps of a 16-bit sample, so the limit of 1.0 below leaves room for rounding
        // and little else.
        const double error = std::abs(heard[i] - expected[i] * 32767.0);
        if (error > worst) {
            worst = error;
            worst_frame = static_cast<std::int64_t>(i / 2);
        }
    }
    EXPECT_LE(worst, 1.0) << "off by " << worst << " at frame " << worst_frame;
    EXPECT_EQ(tune.clipped, 0);
}

// A tail of 5,000 frames reaches into the third pass after its own, so the start of a pass can
// hold the ring of three earlier ones.
INSTANTIATE_TEST_SUITE_P(Tails, LoopArrangement,
                         ::testing::Values(TailCase{"no_tail", 0},
                                           TailCase{"tail_shorter_than_a_pass", 1'500},
                                           TailCase{"tail_longer_than_a_pass", 5'000}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(LoopArrangementOffset, TheSoundfontsOffsetIsGone) {
    const LoopedTune tune = arrange_loop(rendered_pass(1'500), pass, rate);
    double sum = 0.0;
    for (std::int64_t i = 2 * tune.loop_start; i < 2 * tune.frames(); ++i) {
        sum += tune.samples[static_cast<std::size_t>(i)];
    }
    const double mean = sum / (2.0 * static_cast<double>(tune.loop_frames)) / 32767.0;
    // Before, the offset is -0.015 wherever a note sounds: about -0.005 on average here.
    EXPECT_LT(std::abs(mean), 0.0002) << mean;
}

TEST(LoopArrangementOffset, TooLoudSamplesAreHeldAtFullScaleAndCounted) {
    std::vector<float> loud(2 * pass, 0.0F);
    // Frame 100 is too loud on the left and frame 300 on the right, so each pass clips twice; a
    // file of two passes would count 4.
    loud[2 * 100] = 1.5F;
    loud[2 * 300 + 1] = -2.0F;
    const LoopedTune tune = arrange_loop(loud, pass, rate);
    // Once in every pass that the file holds.
    ASSERT_EQ(tune.frames() % pass, 0);
    EXPECT_EQ(tune.clipped, 2 * tune.frames() / pass);
    EXPECT_EQ(tune.samples[2 * 100], 32767);
    // This looks in the second pass, so the file must hold more than one. The floor is -32,767
    // rather than -32,768, which keeps both limits equally far from zero.
    EXPECT_EQ(tune.samples[2 * (pass + 300) + 1], -32767);
    EXPECT_EQ(*std::max_element(tune.samples.begin(), tune.samples.end()), 32767);
    EXPECT_EQ(*std::min_element(tune.samples.begin(), tune.samples.end()), -32767);
}

// Reads a little-endian number from its highest byte down: 40 1F 00 00 gives 0x1F40, which is
// 8,000. A place past the end makes at() throw.
std::uint32_t number_at(const std::vector<std::uint8_t>& bytes, std::size_t at, int width) {
    std::uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i) value = value << 8 | bytes.at(at + i);
    return value;
}

std::string text_at(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return std::string(bytes.begin() + at, bytes.begin() + at + 4);
}

TEST(LoopedWaveFile, NamesItsFormatAndItsEndlessLoopByTheBook) {
    const LoopedTune tune = arrange_loop(rendered_pass(1'500), pass, rate);
    std::vector<std::uint8_t> file = looped_wave_header(tune, rate);
    const std::vector<std::uint8_t> data = wave_data(tune.samples);
    file.insert(file.end(), data.begin(), data.end());

    ASSERT_EQ(text_at(file, 0), "RIFF");
    EXPECT_EQ(number_at(file, 4, 4), file.size() - 8);
    ASSERT_EQ(text_at(file, 8), "WAVE");
    // Walk the chunks as a reader does.
    std::size_t at = 12;
    // An absent chunk would skip its checks without failing, so each kind sets a flag that is
    // tested at the end.
    bool seen_format = false;
    bool seen_loop = false;
    bool seen_data = false;
    while (at + 8 <= file.size()) {
        const std::string id = text_at(file, at);
        const std::uint32_t size = number_at(file, at + 4, 4);
        const std::size_t body = at + 8;
        if (id == "fmt ") {
            seen_format = true;
            EXPECT_EQ(number_at(file, body, 2), 1u);          // integer PCM
            EXPECT_EQ(number_at(file, body + 2, 2), 2u);      // stereo
            EXPECT_EQ(number_at(file, body + 4, 4), 8'000u);  // rate
            // 8,000 frames a second of 4 bytes each; the 4 checked next is 2 channels of 2 bytes.
            EXPECT_EQ(number_at(file, body + 8, 4), 32'000u);
            EXPECT_EQ(number_at(file, body + 12, 2), 4u);
            EXPECT_EQ(number_at(file, body + 14, 2), 16u);
        } else if (id == "smpl") {
            seen_loop = true;
            EXPECT_EQ(number_at(file, body + 28, 4), 1u);  // one loop
            const std::size_t loop = body + 36;
            EXPECT_EQ(number_at(file, loop + 4, 4), 0u);  // forward
            EXPECT_EQ(number_at(file, loop + 8, 4), tune.loop_start);
            EXPECT_EQ(number_at(file, loop + 12, 4), tune.loop_start + pass - 1);  // inclusive
            EXPECT_EQ(number_at(file, loop + 20, 4), 0u);                          // endless
        } else if (id == "data") {
            seen_data = true;
            EXPECT_EQ(size, tune.samples.size() * 2);
            EXPECT_EQ(static_cast<std::int16_t>(number_at(file, body + 2 * 1000, 2)),
                      tune.samples[1000]);
        }
        // RIFF pads a chunk of odd size with one byte that the size does not count.
        at = body + size + (size % 2);
    }
    EXPECT_EQ(at, file.size());
    EXPECT_TRUE(seen_format && seen_loop && seen_data);
}

TEST(PassFrames, RoundsToTheNearestFrame) {
    // 64 seconds at 44,100 Hz come out exact, 1 ms is 44.1 frames and rounds down, and the last
    // case is half a frame, which rounds up to 1.
    EXPECT_EQ(pass_frames(64'000.0, 44'100), 2'822'400);
    EXPECT_EQ(pass_frames(1.0, 44'100), 44);
    EXPECT_EQ(pass_frames(1.0, 48'000), 48);
    EXPECT_EQ(pass_frames(0.5 / 44.1, 44'100), 1);
}

}  // namespace
}  // namespace kubrano::platform
