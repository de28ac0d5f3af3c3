// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/music_player.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <random>

#include "platform/midi_bytes.h"
#include "platform/sound_device.h"
#include "platform/sound_fixtures.h"

namespace kubrano::platform {
namespace {

using namespace kubrano::test;

// One note of a quarter at 480 ticks, at 300 bpm: a 200 ms tune.
Bytes short_tune() {
    return midi_file({midi_header(0, 1, 480),
                      midi_track({tempo(0, 200'000), event(0, {0xC0, 0}), event(0, {0x90, 72, 90}),
                                  event(480, {0x80, 72, 0}), end_of_track(0)})});
}

class MusicPlayerTest : public ::testing::Test {
  protected:
    MusicPlayerTest() {
        player.set_completion_handler([this] {
            ++completions;
            completion_thread = QThread::currentThread();
        });
    }

    // Runs the event loop until the tune has completed `count` times, or a deadline far past
    // the synthesiser's own late end.
    void run_until_completions(int count, int deadline_ms = 6000) {
        QElapsedTimer clock;
        clock.start();
        while (completions < count && clock.elapsed() < deadline_ms) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        }
    }
    void run_for(int ms) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    SoundFolder folder;
    SoundDevice device;
    MusicPlayer player{device};
    int completions = 0;
    QThread* completion_thread = nullptr;
};

TEST_F(MusicPlayerTest, RefusesWhatItCannotPlayWithAMessage) {
    std::mt19937 random(9);
    Bytes noise(4096);
    for (auto& b : noise) b = static_cast<std::uint8_t>(random());
    Bytes cut = short_tune();
    cut.resize(cut.size() - 6);
    struct Case {
        std::string file;
        const char* message_part;
    };
    const Case cases[] = {
        {folder.write("noise.mid", noise), "not a standard MIDI file"},
        {folder.write("cut.mid", cut), "cut short"},
        {folder.write_wave("sound.mid", 100), "not a standard MIDI file"},
        {folder.write("silence.mid",
                      midi_file({midi_header(0, 1, 480), midi_track({end_of_track(0)})})),
         "holds no music"},
        {folder.path("missing.mid"), "does not exist"},
        {folder.folder(), "is a folder"},
    };
    for (const Case& c : cases) {
        const Result<> opened = player.open(c.file);
        EXPECT_FALSE(opened) << c.file;
        EXPECT_NE(opened.message().find(c.message_part), std::string::npos)
            << c.file << ": " << opened.message();
        EXPECT_EQ(player.file_name(), "");
        EXPECT_FALSE(player.play());
    }
}

TEST_F(MusicPlayerTest, AFailedOpenLeavesNothingHeld) {
    const std::string good = folder.write("tune.mid", short_tune());
    ASSERT_TRUE(player.open(good).ok());
    EXPECT_EQ(player.file_name(), good);
    EXPECT_NEAR(player.length_ms(), 200.0, 1e-9);
    EXPECT_FALSE(player.open(folder.path("missing.mid")));
    EXPECT_EQ(player.file_name(), "");
    EXPECT_FALSE(player.play());
}

TEST_F(MusicPlayerTest, CompletionArrivesOnTheUiThreadAtTheLastEventNotAfterTheSynthTail) {
    ASSERT_TRUE(player.open(folder.write("tune.mid", short_tune())).ok());
    player.notify_next();
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(player.play());
    EXPECT_TRUE(player.playing());
    run_until_completions(1);
    const qint64 elapsed = clock.elapsed();

    ASSERT_EQ(completions, 1);
    EXPECT_EQ(completion_thread, QCoreApplication::instance()->thread());
    EXPECT_FALSE(player.playing());
    // The synthesiser alone reports the end some three seconds after the last note. The bounds
    // are wide: the output mixes ahead of the clock, and a busy machine runs late.
    EXPECT_GE(elapsed, 100);
    EXPECT_LT(elapsed, 2500);
}

TEST_F(MusicPlayerTest, OneNotificationPerRequestAndTheUserDecidesToPlayAgain) {
    ASSERT_TRUE(player.open(folder.write("tune.mid", short_tune())));
    // The way a game loops its music: on each completion, rewind, play and ask again, twice.
    player.set_completion_handler([this] {
        ++completions;
        if (completions < 3) {
            player.rewind();
            player.play();
            player.notify_next();
        }
    });
    player.notify_next();
    player.play();
    run_until_completions(3);
    EXPECT_EQ(completions, 3);
    EXPECT_FALSE(player.playing());

    // Not asked again: the next pass ends silently.
    player.play();
    run_for(600);
    EXPECT_EQ(completions, 3);
    EXPECT_FALSE(player.playing());
}

TEST_F(MusicPlayerTest, StopHoldsThePlaceAndNeitherStopNorRewindCountsAsCompletion) {
    const std::string file = folder.write("tune.mid", short_tune());
    ASSERT_TRUE(player.open(file));
    player.notify_next();
    player.play();
    run_for(50);
    player.stop();
    EXPECT_FALSE(player.playing());
    run_for(400);
    EXPECT_EQ(completions, 0);

    player.rewind();
    run_for(50);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(player.file_name(), file);

    // Still asked for: the play after the stop reaches the end and notifies.
    player.play();
    run_until_completions(1);
    EXPECT_EQ(completions, 1);
}

}  // namespace
}  // namespace kubrano::platform
