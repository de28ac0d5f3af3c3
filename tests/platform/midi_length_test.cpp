// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/midi_length.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/midi_bytes.h"

namespace kubrano::platform {
namespace {

using namespace kubrano::test;

// One well-formed file and the length it must give. The whole file is built in memory, so a case
// needs no file on disk, and `what` is the only thing that tells a failing row from the others.
struct LengthCase {
    const char* what;
    Bytes file;
    // Worked out by hand as the sum over tempo stretches of ticks / division * microseconds per
    // quarter / 1000. The halfway change gives 480 / 480 * 500 + 480 / 480 * 250 = 750.
    double milliseconds;
};

// The length runs to the latest event of any track, End of Track included, and tempo changes apply
// across tracks. In the format 1 case the second track's 1920 ticks take 960 at 1000 ms a quarter
// and 960 at 500 ms, so 2000 + 1000 = 3000 ms.
TEST(MidiLength, FollowsTheTempoMapToTheLastEvent) {
    // Delta times add up within a track: the first running status case reaches tick 4 * 96 = 384,
    // four quarters of 500 ms. The time code case stores -25 in the division's high byte and 40 in
    // the low one, so 1500 ticks at 25 * 40 = 1000 a second last 1500 ms, whatever the tempo.
    const LengthCase cases[] = {
        {"no tempo event plays at 120 bpm: two quarters at 480 ticks",
         midi_file(
             {midi_header(0, 1, 480),
              midi_track({event(0, {0x90, 60, 100}), event(960, {0x80, 60, 0}), end_of_track(0)})}),
         1000.0},
        {"a tempo change halfway: one quarter at 120 bpm, one at 240 bpm",
         midi_file({midi_header(0, 1, 480),
                    midi_track({tempo(0, 500'000), event(0, {0x90, 60, 100}), tempo(480, 250'000),
                                event(480, {0x80, 60, 0}), end_of_track(0)})}),
         750.0},
        {"running status: note events after the first leave out their status byte",
         midi_file({midi_header(0, 1, 96),
                    midi_track({event(0, {0x90, 60, 100}), event(96, {62, 100}), event(96, {60, 0}),
                                event(96, {62, 0}), end_of_track(96)})}),
         2000.0},
        {"running status survives a meta event between notes",
         midi_file({midi_header(0, 1, 96),
                    midi_track({event(0, {0x90, 60, 100}), event(0, {0xFF, 0x01, 0x01, 'x'}),
                                event(96, {60, 0}), end_of_track(0)})}),
         500.0},
        {"format 1: tempo in the first track governs the longer second track",
         midi_file({midi_header(1, 2, 480),
                    midi_track({tempo(0, 1'000'000), tempo(960, 500'000), end_of_track(0)}),
                    midi_track({event(0, {0xC0, 5}), event(0, {0x90, 60, 100}),
                                event(1920, {0x80, 60, 0}), end_of_track(0)})}),
         3000.0},
        {"a tempo change on the last tick does not count",
         midi_file({midi_header(1, 2, 480), midi_track({tempo(960, 250'000), end_of_track(0)}),
                    midi_track({event(480, {0x90, 60, 100}), end_of_track(0)})}),
         1000.0},
        {"a two-byte delta time, and End of Track placed well after the last note",
         midi_file(
             {midi_header(0, 1, 480), midi_track({event(0, {0x99, 36, 90}),
                                                  event(10, {0x89, 36, 0}), end_of_track(1910)})}),
         2000.0},
        {"an unknown chunk between tracks is passed over",
         midi_file({midi_header(0, 1, 480), Bytes{'X', 'x', 'x', 'x', 0, 0, 0, 2, 1, 2},
                    midi_track({end_of_track(480)})}),
         500.0},
        {"time code division: 25 frames of 40 ticks a second",
         midi_file({midi_header(0, 1, (0x100 - 25) << 8 | 40), midi_track({end_of_track(1500)})}),
         1500.0},
        {"a track without End of Track ends at its last event",
         midi_file({midi_header(0, 1, 480), midi_track({event(240, {0xB0, 7, 100})})}), 250.0},
    };
    for (const LengthCase& c : cases) {
        const Result<double> length = midi_length(c.file);
        // Fatal, because the next line reads the value, which a refused file does not have; the
        // cases after it are then not run.
        ASSERT_TRUE(length) << c.what << ": " << length.message();
        // The tolerance only absorbs floating-point rounding. A length rounded to whole
        // microseconds or ticks along the way could still pass here, as the expected values are
        // whole milliseconds.
        EXPECT_NEAR(length.value(), c.milliseconds, 1e-9) << c.what;
    }
}

// A malformed file and a fragment of the message it must be refused with.
struct RefusalCase {
    const char* what;
    Bytes file;
    // Matched as a substring, so the wording around it may change, but the fragment must still
    // name the reason: a file refused on other grounds fails the case.
    const char* error_part;
};

TEST(MidiLength, RefusesWhatIsNoStandardMidiFile) {
    Bytes cut = midi_file({midi_header(0, 1, 480), midi_track({event(0, {0x90, 60, 100})})});
    // Drops the velocity byte while the track chunk still announces 4 bytes, leaving 3. The note
    // without velocity below differs: its chunk length of 3 is true, and the event itself runs
    // out.
    cut.resize(cut.size() - 1);
    const RefusalCase cases[] = {
        {"empty", {}, "header"},
        {"a wave file", Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, "header"},
        {"a header alone", midi_header(0, 1, 480), "holds 0"},
        {"no tracks", midi_header(0, 0, 480), "no track"},
        {"format 3", midi_file({midi_header(3, 1, 480), midi_track({end_of_track(0)})}), "format"},
        {"a file cut inside its only track", cut, "cut short"},
        {"a data byte with no running status",
         midi_file({midi_header(0, 1, 480), midi_track({event(0, {60, 100})})}), "data byte"},
        {"a note missing its velocity",
         midi_file({midi_header(0, 1, 480), midi_track({event(0, {0x90, 60})})}), "cut short"},
        {"a delta time of five bytes",
         midi_file({midi_header(0, 1, 480),
                    midi_track({Bytes{0x81, 0x81, 0x81, 0x81, 0x01, 0xFF, 0x2F, 0x00}})}),
         "four bytes"},
        {"a tempo of zero", midi_file({midi_header(0, 1, 480), midi_track({tempo(0, 0)})}), "zero"},
        {"a division of zero", midi_file({midi_header(0, 1, 0), midi_track({end_of_track(1)})}),
         "division"},
    };
    for (const RefusalCase& c : cases) {
        const Result<double> length = midi_length(c.file);
        // Not fatal, unlike the check in the test above, so one wrongly accepted file does not
        // hide the results of the remaining cases.
        EXPECT_FALSE(length) << c.what;
        EXPECT_NE(length.message().find(c.error_part), std::string::npos)
            << c.what << ": " << length.message();
    }
}

}  // namespace
}  // namespace kubrano::platform
