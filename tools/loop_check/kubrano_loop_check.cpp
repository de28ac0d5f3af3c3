// SPDX-License-Identifier: GPL-3.0-or-later
// kubrano-loop-check: the figures of the music's loop point in a recording of the game.
//
//   kubrano-loop-check RECORDING TUNE.mid [RATE]
//   kubrano-loop-check --length TUNE.mid        (prints the tune's length in whole seconds, up)
//
// RECORDING holds raw 16-bit stereo frames at RATE (44100 when not given), as SDL's disk audio
// output writes them, of a game with its sound effects off, until 4 s past the loop point.
// Exits 0 when the loop is seamless: the second pass begins on time (within 10 ms), with no
// near-silence over 10 ms and no step larger than the music's own; 1 when it is not, 2 when the
// recording cannot be measured.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string_view>
#include <vector>

#include "loop_figures.h"
#include "platform/checked_file.h"
#include "platform/midi_length.h"
#include "platform/music_loop.h"

namespace {

constexpr double gap_allowed_ms = 10.0;

// Some minutes of CD-quality sound, far more than a tune and its loop point take.
constexpr kubrano::platform::FileKind recording{"recording", 512 * kubrano::platform::megabytes};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::cerr << "usage: kubrano-loop-check RECORDING TUNE.mid [RATE]\n"
                     "       kubrano-loop-check --length TUNE.mid\n";
        return 2;
    }
    const int rate = argc == 4 ? std::atoi(argv[3]) : 44'100;
    const kubrano::platform::Result<kubrano::platform::MidiTune> tune =
        kubrano::platform::read_midi_file(argv[2]);
    if (!tune || rate <= 0) {
        std::cerr << "kubrano-loop-check: " << (tune ? "the rate must be positive" : tune.message())
                  << '\n';
        return 2;
    }
    if (std::string_view(argv[1]) == "--length") {
        std::printf("%.0f\n", std::ceil(tune->milliseconds / 1000.0));
        return 0;
    }
    const kubrano::platform::Result<kubrano::platform::Bytes> raw =
        kubrano::platform::read_checked_file(argv[1], recording);
    if (!raw) {
        std::cerr << "kubrano-loop-check: " << raw.message() << '\n';
        return 2;
    }
    std::vector<std::int16_t> samples(raw->size() / 4 * 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const auto low = raw.value()[2 * i];
        const auto high = raw.value()[2 * i + 1];
        samples[i] = static_cast<std::int16_t>(low | high << 8);
    }
    const std::int64_t pass = kubrano::platform::pass_frames(tune->milliseconds, rate);
    const kubrano::tools::LoopFigures f = kubrano::tools::measure_loop(samples, pass, rate);
    if (!f.found) {
        std::cerr << "kubrano-loop-check: the recording holds no music up to 4 s past its loop "
                     "point (frame "
                  << pass << " of the tune)\n";
        return 2;
    }
    std::printf("music starts at %.3f s, loop point at %.3f s\n",
                static_cast<double>(f.music_start) / rate,
                static_cast<double>(f.loop_point) / rate);
    std::printf("the second pass begins %.1f ms after the loop point\n", f.restart_ms);
    std::printf("gap at the loop point: %.1f ms (the music's own longest: %.1f ms)\n", f.gap_ms,
                f.own_gap_ms);
    std::printf("largest step at the loop point: %d (the music's own largest: %d)\n", f.loop_step,
                f.own_step);
    std::printf("DC offset: %+.5f of full scale\n", f.dc_offset);
    const bool seamless = f.seamless(gap_allowed_ms);
    std::printf("seamless: %s\n", seamless ? "yes" : "no");
    return seamless ? 0 : 1;
}
