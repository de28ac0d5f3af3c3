// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound_device.h"

#include <gtest/gtest.h>

#include <QThread>
#include <cstdlib>
#include <string>

#include "platform/sound_fixtures.h"

namespace kubrano::platform {
namespace {

using kubrano::test::SoundFolder;

class SoundDeviceTest : public ::testing::Test {
  protected:
    SoundFolder folder;
    SoundDevice device;
};

TEST_F(SoundDeviceTest, OpensEvenWithoutAnAudioDevice) {
    // The tests run on SDL's silent driver; everything must work there just the same.
    EXPECT_TRUE(device.is_open());
    EXPECT_FALSE(device.audible());
}

TEST_F(SoundDeviceTest, LookUpIgnoresCaseAndFindsTheEntryAddedLast) {
    const std::string short_wave = folder.write_wave("short.wav", 441);
    const std::string long_wave = folder.write_wave("long.wav", 44'100);
    ASSERT_TRUE(device.append("line_cleared", short_wave)) << device.append_error();
    ASSERT_TRUE(device.append("you_won", short_wave));
    ASSERT_TRUE(device.append("LINE_CLEARED", long_wave));
    EXPECT_EQ(device.size(), 3u);
    EXPECT_TRUE(device.contains("Line_Cleared"));
    EXPECT_TRUE(device.contains("YOU_WON"));
    EXPECT_FALSE(device.contains("you_lost"));
    EXPECT_FALSE(device.contains("line_cleare"));

    // The later, one-second entry is the one that plays: it is still sounding well after the
    // ten-millisecond first entry would have ended.
    ASSERT_TRUE(device.play("line_cleared"));
    QThread::msleep(300);
    EXPECT_EQ(device.playing_channels(), 1);
    EXPECT_FALSE(device.play("you_lost"));
}

TEST_F(SoundDeviceTest, EffectsOverlapAndTheOldestGivesWayWhenAllChannelsAreBusy) {
    ASSERT_TRUE(device.append("rotate_piece", folder.write_wave("tone.wav", 44'100)));
    ASSERT_TRUE(device.play("rotate_piece"));
    ASSERT_TRUE(device.play("rotate_piece"));
    EXPECT_EQ(device.playing_channels(), 2);
    for (int i = 2; i < SoundDevice::mixing_channels + 3; ++i) {
        EXPECT_TRUE(device.play("rotate_piece")) << "play " << i;
    }
    EXPECT_EQ(device.playing_channels(), SoundDevice::mixing_channels);
}

TEST_F(SoundDeviceTest, RefusesWhatIsNoWaveWithAMessageAndAddsNothing) {
    std::vector<std::uint8_t> broken_header{'R', 'I', 'F', 'F', 0x24, 0,    0, 0, 'W', 'A',  'V',
                                            'E', 'f', 'm', 't', ' ',  0x10, 0, 0, 0,   0x01, 0x00};
    struct Case {
        std::string file;
        const char* message_part;
    };
    const Case cases[] = {
        {folder.write("broken.wav", broken_header), "is not a sound file"},
        {folder.write("text.wav", {'h', 'e', 'l', 'l', 'o'}), "is not a sound file"},
        {folder.write("empty.wav", {}), "is not a sound file"},
        {folder.folder(), "is a folder"},
        {folder.path("missing.wav"), "does not exist"},
        {"", "No sound file"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(device.append("piece_hits_bottom", c.file)) << c.file;
        EXPECT_NE(device.append_error().find(c.message_part), std::string::npos)
            << c.file << ": " << device.append_error();
    }
    EXPECT_EQ(device.size(), 0u);
    EXPECT_FALSE(device.play("piece_hits_bottom"));
}

// A machine without a sound card: SDL tries ALSA, whose library would print every step of the
// failed probe. The player reads one line, the game's own notice, and the game runs silently.
TEST(SoundDeviceWithoutACard, SaysSoInOneLine) {
    // A device that no machine has, so that the probe fails here as it does without a card.
    ::setenv("SDL_AUDIODRIVER", "alsa", 1);
    ::setenv("AUDIODEV", "kubrano_no_such_device", 1);
    testing::internal::CaptureStderr();
    bool open = false, audible = true;
    {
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
    EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
}

}  // namespace
}  // namespace kubrano::platform
