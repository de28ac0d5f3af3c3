// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound_device.h"

#include <gtest/gtest.h>

#include <QThread>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/sound_fixtures.h"

namespace kubrano::platform {
namespace {

using kubrano::test::SoundFolder;
using kubrano::test::wave_bytes;
using kubrano::test::WaveSpec;

// Each test gets a new folder and a new device. The folder is declared first and so destroyed
// last, which keeps the files on disk for as long as the device lives.
class SoundDeviceTest : public ::testing::Test {
  protected:
    SoundFolder folder;
    SoundDevice device;
};

TEST_F(SoundDeviceTest, OpensEvenWithoutAnAudioDevice) {
    // The tests run on SDL's silent driver; everything must work there just the same.
    EXPECT_TRUE(device.is_open());
    // Open and audible are separate states: sounds can be added and played here although nobody
    // can hear them.
    EXPECT_FALSE(device.audible());
}

TEST_F(SoundDeviceTest, LookUpIgnoresCaseAndFindsTheEntryAddedLast) {
    // At 44.1 kHz, 441 frames last 10 ms and 44'100 frames last one second. The gap between the
    // two lengths is what tells the entries apart below.
    const std::string short_wave = folder.write_wave("short.wav", 441);
    const std::string long_wave = folder.write_wave("long.wav", 44'100);
    const Result<> added = device.append("line_cleared", short_wave);
    ASSERT_TRUE(added) << added.message();
    ASSERT_TRUE(device.append("you_won", short_wave));
    ASSERT_TRUE(device.append("LINE_CLEARED", long_wave));
    // The second "LINE_CLEARED" is counted beside the first and does not replace it, hence three
    // entries and not two.
    EXPECT_EQ(device.size(), 3u);
    EXPECT_TRUE(device.contains("Line_Cleared"));
    EXPECT_TRUE(device.contains("YOU_WON"));
    EXPECT_FALSE(device.contains("you_lost"));
    // One letter short of an entry: the whole name must match, a prefix is not enough.
    EXPECT_FALSE(device.contains("line_cleare"));

    // The later, one-second entry is the one that plays: it is still sounding well after the
    // ten-millisecond first entry would have ended.
    ASSERT_TRUE(device.play("line_cleared"));
    // 300 ms lies far past the end of the 10 ms wave and far before the end of the one-second
    // wave, so a channel still busy now must be playing the later entry.
    QThread::msleep(300);
    EXPECT_EQ(device.playing_channels(), 1);
    EXPECT_FALSE(device.play("you_lost"));
}

TEST_F(SoundDeviceTest, EffectsOverlapAndTheOldestGivesWayWhenAllChannelsAreBusy) {
    ASSERT_TRUE(device.append("rotate_piece", folder.write_wave("tone.wav", 44'100)));
    ASSERT_TRUE(device.play("rotate_piece"));
    ASSERT_TRUE(device.play("rotate_piece"));
    EXPECT_EQ(device.playing_channels(), 2);
    // Two plays are done already, so counting from 2 makes mixing_channels + 3 plays in total,
    // three more than there are channels. The tone lasts a second, which keeps the early plays
    // sounding while the loop runs, and the last three must still be accepted.
    for (int i = 2; i < SoundDevice::mixing_channels + 3; ++i) {
        EXPECT_TRUE(device.play("rotate_piece")) << "play " << i;
    }
    EXPECT_EQ(device.playing_channels(), SoundDevice::mixing_channels);
}

TEST_F(SoundDeviceTest, RefusesWhatIsNoWaveWithAMessageAndAddsNothing) {
    // 22 bytes that begin like a wave: the format chunk announces 16 bytes (0x10), but the file
    // ends after two of them.
    std::vector<std::uint8_t> broken_header{'R', 'I', 'F', 'F', 0x24, 0,    0, 0, 'W', 'A',  'V',
                                            'E', 'f', 'm', 't', ' ',  0x10, 0, 0, 0,   0x01, 0x00};
    struct Case {
        std::string file;
        const char* message_part;
    };
    // Three files with unusable content, then three paths that lead to no file: a folder, a
    // missing name and an empty string. Each kind of mistake has its own wording.
    const Case cases[] = {
        {folder.write("broken.wav", broken_header), "is not a sound file"},
        {folder.write("text.wav", {'h', 'e', 'l', 'l', 'o'}), "is not a sound file"},
        {folder.write("empty.wav", {}), "is not a sound file"},
        {folder.folder(), "is a folder"},
        {folder.path("missing.wav"), "does not exist"},
        {"", "No sound file"},
    };
    for (const Case& c : cases) {
        const Result<> added = device.append("piece_hits_bottom", c.file);
        EXPECT_FALSE(added) << c.file;
        EXPECT_NE(added.message().find(c.message_part), std::string::npos)
            << c.file << ": " << added.message();
    }
    // Six refusals under the same name have left no entry behind, so the name cannot be played
    // either.
    EXPECT_EQ(device.size(), 0u);
    EXPECT_FALSE(device.play("piece_hits_bottom"));
}

// What is no plain PCM wave never reaches the sound library's decoders: a rate of 1 Hz overflowed
// its conversion buffer, and a MIDI file under a ".wav" name was rendered into memory for as
// long as the process lived.
TEST_F(SoundDeviceTest, RefusesEveryWaveItCannotPlaySafelyNamingTheFileAndTheReason) {
    // A whole MIDI file of 37 bytes: one note, then the end of its track.
    const std::vector<std::uint8_t> midi{
        'M', 'T', 'h', 'd', 0,    0,  0,   6,    0,    0,  0, 1, 1,    0xE0, 'M', 'T', 'r', 'k', 0,
        0,   0,   15,  0,   0x90, 60, 100, 0x60, 0x80, 60, 0, 0, 0xFF, 0x2F, 0,   0,   0,   0};
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"midi.wav", midi, "it is not a RIFF WAVE file"},
        {"one_hertz.wav", wave_bytes([](WaveSpec& w) {
             // 6000 frames at 1 Hz would also last 6000 seconds, far over the length limit. The
             // message must name the rate, so the rate is judged before the length.
             w.rate = 1;
             w.bits = 8;
             w.frames = 6000;
         }),
         "it is sampled at 1 Hz; a sound must be sampled at 4000 to 192000 Hz"},
        {"too_slow.wav", wave_bytes([](WaveSpec& w) { w.rate = 3'999; }), "sampled at 3999 Hz"},
        {"too_fast.wav", wave_bytes([](WaveSpec& w) { w.rate = 192'001; }), "sampled at 192001 Hz"},
        {"no_channel.wav", wave_bytes([](WaveSpec& w) {
             // With no channels the frame size would work out as 0 * 16 / 8 = 0 and the data chunk
             // would be empty. Setting it to 2 gives 441 * 2 = 882 bytes of data, so the file
             // cannot be taken for one without sound.
             w.channels = 0;
             w.block_align = 2;
         }),
         "it has 0 channels"},
        {"three_channels.wav", wave_bytes([](WaveSpec& w) { w.channels = 3; }),
         "it has 3 channels"},
        {"24_bits.wav", wave_bytes([](WaveSpec& w) { w.bits = 24; }), "it has 24 bits per sample"},
        {"float.wav", wave_bytes([](WaveSpec& w) {
             w.tag = 3;
             w.bits = 32;
         }),
         "compressed (format 3), not PCM"},
        {"adpcm.wav", wave_bytes([](WaveSpec& w) {
             // 4 bits in one channel make 4 / 8 = 0 bytes in whole numbers, so the frame size has
             // to be given by hand.
             w.tag = 2;
             w.bits = 4;
             w.block_align = 256;
         }),
         "(format 2)"},
        {"extensible_float.wav", wave_bytes([](WaveSpec& w) {
             // The subformat makes wave_bytes write tag 0xFFFE, which is 65534. The message gives
             // that outer tag, not the 3 inside the extension.
             w.bits = 32;
             w.subformat = 3;
         }),
         "(format 65534)"},
        {"extensible_cut.wav", wave_bytes([](WaveSpec& w) {
             // The extensible tag with a format chunk of 18 bytes, too short to reach the
             // subformat, so nothing in the file says that the samples are PCM.
             w.tag = 0xFFFE;
             w.format_size = 18;
         }),
         "(format 65534)"},
        {"odd_frame_size.wav", wave_bytes([](WaveSpec& w) { w.block_align = 3; }),
         "frame size of 3 bytes"},
        {"data_past_the_end.wav", wave_bytes([](WaveSpec& w) { w.written_bytes = 100; }),
         "its sound data runs past the end of the file"},
        {"riff_size_cuts_the_data.wav", wave_bytes([](WaveSpec& w) { w.riff_size = 100; }),
         "its sound data runs past the end of the file"},
        {"data_first.wav", wave_bytes([](WaveSpec& w) { w.data_first = true; }),
         "its sound data comes before its format"},
        {"no_data.wav", wave_bytes([](WaveSpec& w) { w.with_data = false; }),
         "it holds no sound data"},
        {"no_format.wav", wave_bytes([](WaveSpec& w) { w.with_format = false; }),
         "it has no format chunk"},
        {"short_format.wav", wave_bytes([](WaveSpec& w) { w.format_size = 14; }),
         "its format chunk is cut short"},
        {"silent.wav", wave_bytes([](WaveSpec& w) { w.frames = 0; }), "it holds no sound"},
        {"long.wav", wave_bytes([](WaveSpec& w) {
             // 240'001 frames at 4000 Hz are one frame more than 60 seconds, and the message
             // rounds up to 61. The low rate and 8-bit samples keep the file near 240 KB.
             w.rate = 4'000;
             w.bits = 8;
             w.frames = 4'000 * 60 + 1;
         }),
         "it plays for 61 seconds; a sound may play for at most 60"},
        {"empty.wav", {}, "it is not a RIFF WAVE file"},
    };
    for (const Case& c : cases) {
        const std::string file = folder.write(c.name, c.bytes);
        const Result<> added = device.append("you_won", file);
        EXPECT_FALSE(added) << c.name;
        const std::string& message = added.message();
        // The message is checked from both ends: the quoted path first, the reason somewhere after
        // it, and a full stop last.
        EXPECT_TRUE(
            message.starts_with("\"" + file + "\" is not a sound file that can be played: ") &&
            message.find(c.reason) != std::string::npos && message.ends_with("."))
            << c.name << ": " << message;
    }
    EXPECT_EQ(device.size(), 0u);
}

TEST_F(SoundDeviceTest, TakesEveryPlainWaveWithinTheLimits) {
    struct Case {
        const char* name;
        std::function<void(WaveSpec&)> change;
    };
    // The limits themselves are allowed: 4000 Hz, 192'000 Hz and exactly 60 seconds. The last rows
    // cover harmless oddities: PCM declared through the extensible format, a 3-byte chunk padded
    // to 4 before the format, and a RIFF size of 0, which is accepted although a size of 100 that
    // cuts into the data is refused.
    const Case cases[] = {
        {"slowest_8_bit_mono.wav",
         [](WaveSpec& w) {
             w.rate = 4'000;
             w.bits = 8;
             w.frames = 400;
         }},
        {"fastest_16_bit_stereo.wav",
         [](WaveSpec& w) {
             w.channels = 2;
             w.rate = 192'000;
             w.frames = 19'200;
         }},
        {"sixty_seconds.wav",
         [](WaveSpec& w) {
             w.rate = 4'000;
             w.bits = 8;
             w.frames = 4'000 * 60;
         }},
        {"extensible_pcm.wav", [](WaveSpec& w) { w.subformat = 1; }},
        {"odd_chunk_before.wav", [](WaveSpec& w) { w.odd_chunk = 3; }},
        {"riff_size_zero.wav", [](WaveSpec& w) { w.riff_size = 0; }},
    };
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> bytes = wave_bytes(c.change);
        // The file name serves as the sound's name too. The names differ, so the final size must
        // equal the number of cases.
        const Result<> added = device.append(c.name, folder.write(c.name, bytes));
        EXPECT_TRUE(added) << c.name << ": " << added.message();
        EXPECT_TRUE(device.contains(c.name)) << c.name;
    }
    EXPECT_EQ(device.size(), std::size(cases));
    EXPECT_TRUE(device.play("slowest_8_bit_mono.wav"));
}

// A machine without a sound card: SDL tries ALSA, whose library would print every step of the
// failed probe. The player reads one line, the game's own notice, and the game runs silently.
TEST(SoundDeviceOpenedLater, ChecksSoundsAtOnceAndPlaysThemOnceTheOutputComes) {
    SoundFolder folder;
    SoundDevice device(SoundDevice::OpenLater{});
    EXPECT_TRUE(device.waiting());
    EXPECT_FALSE(device.is_open());
    ASSERT_TRUE(device.append("line_cleared", folder.write_wave("tone.wav", 4'410)));
    // A file that is no wave is refused now, not when the output comes.
    const std::string text = folder.write("notes.wav", {'j', 'u', 's', 't'});
    const Result<> refused = device.append("you_won", text);
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.message().find("notes.wav"), std::string::npos) << refused.message();
    EXPECT_TRUE(device.contains("line_cleared"));
    EXPECT_FALSE(device.play("line_cleared")) << "skipped, not played late";
    EXPECT_EQ(device.playing_channels(), 0);

    std::vector<std::string> problems;
    // The output is opened and attached on another thread while the device was built on this one.
    // Nothing here touches `device` or `problems` until join() returns, so the test needs no lock.
    std::thread opener([&] {
        const SoundOutput output = open_sound_output();
        release_sdl_thread();
        problems = device.attach(output);
    });
    opener.join();
    EXPECT_TRUE(problems.empty());
    EXPECT_FALSE(device.waiting());
    EXPECT_TRUE(device.is_open());
    // The entry added while waiting has survived the attachment, and the refused file has left no
    // trace in the count.
    EXPECT_EQ(device.size(), 1u);
    EXPECT_TRUE(device.play("line_cleared"));
}

TEST(SoundDeviceOpenedLater, WithNoOutputAtAllStaysSilentAndSaysWhyAtTheNextSound) {
    SoundFolder folder;
    SoundDevice device(SoundDevice::OpenLater{});
    const std::string tone = folder.write_wave("tone.wav", 441);
    ASSERT_TRUE(device.append("line_cleared", tone));
    // A default SoundOutput stands for an opening that failed. Attaching it reports no problem by
    // itself; the reason comes with the next append.
    EXPECT_TRUE(device.attach(SoundOutput{}).empty());
    EXPECT_FALSE(device.is_open());
    EXPECT_FALSE(device.play("line_cleared"));
    // The same file was accepted before the attachment, so the refusal is due to the device and
    // not to the wave.
    const Result<> refused = device.append("you_won", tone);
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.message().find("closed"), std::string::npos) << refused.message();
}

TEST(SoundDeviceWithoutACard, SaysSoInOneLine) {
    // A device that no machine has, so that the probe fails here as it does without a card.
    ::setenv("SDL_AUDIODRIVER", "alsa", 1);
    ::setenv("AUDIODEV", "kubrano_no_such_device", 1);
    testing::internal::CaptureStderr();
    bool open = false, audible = true;
    {
        // The device lives in a scope of its own, inside the capture and before the variables are
        // put back, so that anything printed while it opens or closes is caught. The two flags
        // outlive it for the checks.
        SoundDevice device;
        open = device.is_open();
        audible = device.audible();
    }
    const std::string said = testing::internal::GetCapturedStderr();
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ::unsetenv("AUDIODEV");
    EXPECT_TRUE(open);
    EXPECT_FALSE(audible);
    EXPECT_EQ(said.rfind("kubrano: no audio device (", 0), 0u) << said;
    // The first line break must be the last character, which allows exactly one line. An empty
    // text would pass this check as well, since npos equals 0 - 1, so the check of the opening
    // words is needed beside it.
    EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
}

}  // namespace
}  // namespace kubrano::platform
