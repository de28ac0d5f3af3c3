// SPDX-License-Identifier: GPL-3.0-or-later
// The effects and music volumes as a player hears them: measured in the samples that SDL's disk
// driver writes out in place of a sound card, exactly what would reach the speakers.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/midi_bytes.h"
#include "platform/music_player.h"
#include "platform/sound_device.h"
#include "platform/sound_fixtures.h"

namespace kubrano::platform {
namespace {

using namespace kubrano::test;

// Both channels, interleaved, as the output was opened: 16-bit stereo.
using Samples = std::vector<std::int16_t>;

// Runs `play` with the sound output opened on SDL's disk driver, and returns every sample that
// the output wrote while it was open.
Samples record(const std::function<void(SoundDevice&)>& play) {
    QTemporaryDir dir;
    const QString file = dir.filePath("output.raw");
    const QByteArray driver = qgetenv("SDL_AUDIODRIVER");
    qputenv("SDL_AUDIODRIVER", "disk");
    qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(file));
    {
        SoundDevice device;
        EXPECT_TRUE(device.is_open());
        play(device);
    }
    qputenv("SDL_AUDIODRIVER", driver);
    qunsetenv("SDL_DISKAUDIOFILE");
    QFile out(file);
    EXPECT_TRUE(out.open(QIODevice::ReadOnly));
    const QByteArray bytes = out.readAll();
    Samples samples(static_cast<std::size_t>(bytes.size()) / sizeof(std::int16_t));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(std::int16_t));
    return samples;
}

// Lets the output run, and the player's queued calls arrive, until `done` or a deadline far past
// what the waits below need.
void run_until(const std::function<bool()>& done, int deadline_ms = 5000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < deadline_ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    EXPECT_TRUE(done()) << "not within " << deadline_ms << " ms";
}

qint64 file_size() {
    return QFile(QFile::decodeName(qgetenv("SDL_DISKAUDIOFILE"))).size();
}

// Waits until the output has written about `ms` more milliseconds of sound.
void let_output_run(int ms) {
    const qint64 start = file_size();
    const qint64 bytes = 44'100LL * 4 * ms / 1000;
    run_until([&] { return file_size() >= start + bytes; });
}

double rms(Samples::const_iterator from, Samples::const_iterator to) {
    double sum = 0;
    for (auto s = from; s != to; ++s) sum += static_cast<double>(*s) * *s;
    return from == to ? 0 : std::sqrt(sum / double(to - from));
}

int peak(Samples::const_iterator from, Samples::const_iterator to) {
    int highest = 0;
    for (auto s = from; s != to; ++s) highest = std::max(highest, std::abs(int{*s}));
    return highest;
}

// The span from the first sample that is not silence to the last.
std::pair<Samples::const_iterator, Samples::const_iterator> sounding(const Samples& samples) {
    const auto first = std::find_if(samples.begin(), samples.end(), [](auto s) { return s != 0; });
    const auto last =
        std::find_if(samples.rbegin(), samples.rend(), [](auto s) { return s != 0; }).base();
    return {first, std::max(first, last)};
}

class EffectsVolume : public ::testing::Test {
  protected:
    // The fixture's wave: a square tone of +-2048 whose sign changes every 50 frames.
    static constexpr int wave_peak = 2048;
    SoundFolder folder;
    const std::string tone = folder.write_wave("tone.wav", 8'820);  // 200 ms

    Samples play_tone_at(int volume) {
        return record([&](SoundDevice& device) {
            const Result<> added = device.append("rotate_piece", tone);
            EXPECT_TRUE(added) << added.message();
            device.set_volume(volume);
            EXPECT_TRUE(device.play("rotate_piece"));
            run_until([&] { return device.playing_channels() == 0; });
        });
    }
};

TEST_F(EffectsVolume, SetsTheLevelOfEveryEffectAndFullVolumeChangesNoSample) {
    // The level falls with the square of the volume, and a volume above 0 is never silent.
    const struct {
        int volume;
        int peak;
    } cases[] = {{100, wave_peak}, {57, 672}, {50, wave_peak / 4}, {1, 16}, {0, 0},
                 {140, wave_peak}, {-5, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.volume);
        const Samples out = play_tone_at(c.volume);
        const auto [from, to] = sounding(out);
        EXPECT_EQ(peak(out.begin(), out.end()), c.peak);
        if (c.peak == 0) continue;
        // Whole: all 200 ms came out, in both channels.
        EXPECT_GE(to - from, 2 * 8'820 - 2 * 50);
    }

    // At full volume every sample is the wave's own, as before there was a volume.
    const Samples out = play_tone_at(100);
    const auto from = sounding(out).first;
    ASSERT_GE(out.end() - from, 2 * 8'820);
    for (int frame = 0; frame < 8'820; ++frame) {
        const int expected = (frame / 50) % 2 ? wave_peak : -wave_peak;
        ASSERT_EQ(from[2 * frame], expected) << "frame " << frame;
        ASSERT_EQ(from[2 * frame + 1], expected) << "frame " << frame;
    }
}

TEST_F(EffectsVolume, AChangeReachesTheEffectsSoundingAtOnce) {
    const std::string long_tone = folder.write_wave("long.wav", 44'100);  // one second
    const Samples out = record([&](SoundDevice& device) {
        ASSERT_TRUE(device.append("game_start", long_tone));
        ASSERT_TRUE(device.play("game_start"));
        let_output_run(300);
        device.set_volume(25);  // a level of 8 in 128: peaks of 128
        EXPECT_EQ(device.volume(), 25);
        EXPECT_EQ(device.playing_channels(), 1);
        run_until([&] { return device.playing_channels() == 0; });
    });
    const auto [from, to] = sounding(out);
    // Loud, then quiet for the rest of the same effect, and never loud again.
    const auto quiet = std::find_if(from, to, [](auto s) { return std::abs(int{s}) == 128; });
    ASSERT_NE(quiet, to);
    EXPECT_GT(quiet - from, 2 * 44'100 / 10);
    EXPECT_GT(to - quiet, 2 * 44'100 / 10);
    EXPECT_EQ(peak(from, quiet), wave_peak);
    EXPECT_EQ(peak(quiet, to), 128);
}

// A held organ note of three seconds.
Bytes organ_note() {
    return midi_file(
        {midi_header(0, 1, 480),
         midi_track({tempo(0, 500'000), event(0, {0xC0, 19}), event(0, {0x90, 60, 100}),
                     event(2880, {0x80, 60, 0}), end_of_track(0)})});
}

TEST(MusicVolume, AChangeReachesTheTunePlayingAtOnceAndHoldsForTheNextTune) {
    SoundFolder folder;
    const std::string tune = folder.write("organ.mid", organ_note());
    // Where each stretch begins in the recording, in samples. The file's size trails what the
    // output has mixed by a buffer or two, so each stretch is measured well inside its bounds.
    std::vector<qint64> marks;
    const auto mark = [&] { marks.push_back(file_size() / 2); };
    const Samples out = record([&](SoundDevice& device) {
        MusicPlayer player(device);
        const Result<> opened = player.open(tune);
        ASSERT_TRUE(opened) << opened.message();
        ASSERT_TRUE(player.play());
        let_output_run(300);  // past the note's attack
        mark();
        let_output_run(400);
        player.set_volume(25);  // a level of 8 in 128
        mark();
        let_output_run(1000);
        mark();
        player.stop();
        ASSERT_TRUE(player.open(tune));
        ASSERT_TRUE(player.play());
        let_output_run(300);
        mark();
        let_output_run(400);
        mark();
        player.stop();
    });
    ASSERT_EQ(marks.size(), 5u);
    const qint64 ms = 2 * 44'100 / 1000;
    const auto level = [&](qint64 from, qint64 to) {
        EXPECT_LT(from, to);
        EXPECT_LE(to, static_cast<qint64>(out.size()));
        return rms(out.begin() + from, out.begin() + to);
    };
    const double loud = level(marks[0] + 100 * ms, marks[1] - 100 * ms);
    const double at_once = level(marks[1] + 100 * ms, marks[1] + 200 * ms);
    const double settled = level(marks[2] - 400 * ms, marks[2] - 100 * ms);
    const double next_tune = level(marks[3] + 100 * ms, marks[4] - 100 * ms);
    ASSERT_GT(loud, 1000) << "the organ sounds";
    // The synthesiser's level is the mixer's, 8 / 128 of full, at once for the note; the echo of
    // what sounded before the change takes a moment to die away.
    EXPECT_LT(at_once / loud, 0.15);
    EXPECT_NEAR(settled / loud, 8.0 / 128, 0.012);
    EXPECT_NEAR(next_tune / loud, 8.0 / 128, 0.012);
}

}  // namespace
}  // namespace kubrano::platform
