// SPDX-License-Identifier: GPL-3.0-or-later
// The committed default theme, read through the platform's own loaders: a generator change
// that breaks a picture, a sound or the tune shows here, not first in the game.

#include <gtest/gtest.h>

#include <QImage>
#include <QSettings>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/checked_file.h"
#include "platform/music_player.h"
#include "platform/sound_device.h"

namespace kubrano::platform {
namespace {

const std::string assets = KUBRANO_ASSETS_DIR;

// Each effect with the peak it is mixed to, in dBFS: frequent small events quiet, rare big ones
// louder. The last three may last up to 2 s, the others up to 0.4 s.
const struct {
    const char* name;
    double peak_db;
    double longest_seconds;
} sounds[] = {
    {"rotate_piece", -24.0, 0.4},
    {"piece_hits_bottom", -18.0, 0.4},
    {"immediate_piece_drop", -15.0, 0.4},
    {"message_arrives", -15.0, 0.4},
    {"line_cleared", -12.0, 0.4},
    {"line_with_specialblock_cleared", -10.0, 0.4},
    {"four_lines_cleared", -9.0, 0.4},
    {"game_start", -8.0, 2.0},
    {"you_won", -8.0, 2.0},
    {"you_lost", -8.0, 2.0},
};

std::string theme_value(const char* key) {
    QSettings theme(QString::fromStdString(assets + "/default.zth"), QSettings::IniFormat);
    return assets + "/" + theme.value(key).toString().toStdString();
}

TEST(DefaultTheme, PictureHasFiveOpaqueDistinctTilesOverADarkField) {
    QImage sheet(QString::fromStdString(theme_value("Graphics/bitmaps_file")));
    ASSERT_FALSE(sheet.isNull());
    EXPECT_EQ(sheet.width(), 192);
    EXPECT_EQ(sheet.height(), 376);
    std::vector<QRgb> centres;
    for (int tile = 0; tile < 5; ++tile) {
        for (int y = 0; y < 16; ++y) {
            for (int x = 16 * tile; x < 16 * tile + 16; ++x) {
                // Black is transparent in the stack layer: a settled tile would show holes.
                EXPECT_NE(qRgb(0, 0, 0), sheet.pixel(x, y) & 0xFFFFFF) << x << "," << y;
            }
        }
        const QRgb centre = sheet.pixel(16 * tile + 8, 8);
        for (QRgb other : centres) EXPECT_NE(other, centre) << "tile " << tile + 1;
        centres.push_back(centre);
        // The light edge is lighter than the dark edge of the same tile.
        EXPECT_GT(qGray(sheet.pixel(16 * tile + 1, 0)), qGray(sheet.pixel(16 * tile + 14, 15)));
    }
    for (int y = 24; y < 376; y += 7) {
        for (int x = 0; x < 192; x += 5) EXPECT_LT(qGray(sheet.pixel(x, y)), 60) << x << "," << y;
    }
}

TEST(DefaultTheme, AboutLogoHasTheAboutViewsSize) {
    const QImage logo(QString::fromStdString(assets + "/about_logo.bmp"));
    EXPECT_EQ(logo.width(), 337);
    EXPECT_EQ(logo.height(), 201);
}

struct Wave {
    int rate = 0;
    int bits = 0;
    int channels = 0;
    std::vector<std::int16_t> samples;
};

Wave read_wave(const std::string& file) {
    Wave w;
    const Result<Bytes> read = read_checked_file(file, file_kind::sound);
    const Bytes bytes = read ? read.value() : Bytes{};
    auto number = [&](std::size_t at, int width) {
        std::uint32_t v = 0;
        for (int i = width - 1; i >= 0; --i) v = (v << 8) | bytes.at(at + i);
        return v;
    };
    // Our generator writes the plain 44-byte header.
    w.channels = static_cast<int>(number(22, 2));
    w.rate = static_cast<int>(number(24, 4));
    w.bits = static_cast<int>(number(34, 2));
    for (std::size_t at = 44; at + 1 < bytes.size(); at += 2) {
        w.samples.push_back(static_cast<std::int16_t>(number(at, 2)));
    }
    return w;
}

TEST(DefaultTheme, TenEffectsLoadAndAreShortFadedAndMixedByEvent) {
    SoundDevice device;
    for (const auto& sound : sounds) {
        const std::string name = sound.name;
        const std::string file = theme_value(("Sounds/" + name).c_str());
        const Result<> added = device.append(name, file);
        EXPECT_TRUE(added) << added.message();
        const Wave w = read_wave(file);
        EXPECT_EQ(w.rate, 44'100) << name;
        EXPECT_EQ(w.bits, 16) << name;
        ASSERT_GT(w.samples.size(), 100u) << name;
        const double seconds = static_cast<double>(w.samples.size()) / w.rate / w.channels;
        EXPECT_GE(seconds, 0.05) << name;
        EXPECT_LE(seconds, sound.longest_seconds) << name;
        int peak = 0;
        for (std::int16_t s : w.samples) peak = std::max(peak, std::abs(int{s}));
        const double peak_db = 20.0 * std::log10(peak / 32768.0);
        EXPECT_NEAR(peak_db, sound.peak_db, 0.2) << name;
        // Faded at both ends, so neither the start nor the end clicks.
        EXPECT_LT(std::abs(int{w.samples.front()}), 100) << name;
        EXPECT_LT(std::abs(int{w.samples.back()}), 100) << name;
    }
    EXPECT_EQ(device.size(), 10u);
}

// The power of the samples at one frequency (Goertzel's filter).
double power_at(const std::vector<std::int16_t>& samples, double hz, int rate) {
    const double coefficient = 2.0 * std::cos(2.0 * M_PI * hz / rate);
    double previous = 0.0, before = 0.0;
    for (std::int16_t s : samples) {
        const double next = s + coefficient * previous - before;
        before = previous;
        previous = next;
    }
    return previous * previous + before * before - coefficient * previous * before;
}

// The turn sounds with nearly every key press: a soft tick with its energy low in the range,
// where a bright edge of a few kilohertz would tire the ear over a game.
TEST(DefaultTheme, TheTurnSoundKeepsItsEnergyBelowThreeKilohertz) {
    const Wave w = read_wave(theme_value("Sounds/rotate_piece"));
    double below = 0.0, above = 0.0;
    for (double hz = 100.0; hz <= 12'000.0; hz += 50.0)
        (hz < 3000.0 ? below : above) += power_at(w.samples, hz, w.rate);
    EXPECT_LT(above, 0.02 * (below + above));
}

TEST(DefaultTheme, TuneOpensAndLastsMoreThanAMinuteOfWholeBars) {
    SoundDevice device;
    MusicPlayer player(device);
    const Result<> opened = player.open(theme_value("Music/midifile"));
    ASSERT_TRUE(opened) << opened.message();
    EXPECT_GE(player.length_ms(), 60'000.0);
    // At 120 bpm in 4/4 a bar is two seconds: ending on a bar line is what lets it loop.
    EXPECT_DOUBLE_EQ(std::fmod(player.length_ms(), 2000.0), 0.0);
}

}  // namespace
}  // namespace kubrano::platform
