// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The game window made over a recording main window, a scripted generator and a fixed clock,
// with a theme picture whose background and tiles each have one colour of their own.

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <string>
#include <vector>

#include "game/game_window.h"
#include "support/play_fakes.h"

namespace kubrano::game {
namespace {

// A theme picture whose background and five tiles each have one colour of their own.
constexpr QRgb background_colour = qRgb(20, 30, 60);
QRgb tile_colour(int tile) {
    return qRgb(40 * tile, 200, 255 - 30 * tile);
}

std::string write_theme_picture(const QTemporaryDir& dir) {
    QImage sheet(192, 376, QImage::Format_RGB32);
    sheet.fill(qRgb(7, 7, 7));
    for (int tile = 1; tile <= tile_count; ++tile) {
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) sheet.setPixel(16 * (tile - 1) + x, y, tile_colour(tile));
    }
    for (int y = 24; y < 376; ++y)
        for (int x = 0; x < 192; ++x) sheet.setPixel(x, y, background_colour);
    const QString file = dir.filePath("theme.bmp");
    EXPECT_TRUE(sheet.save(file));
    return file.toStdString();
}

struct WindowTable {
    testing::FakeHost host;
    testing::ScriptedRandom random;
    testing::FixedTimeOfDay time;
    QTemporaryDir dir;
    testing::FakeSides sides{host};
    GameWindow window{host, random, time};
    std::vector<std::string> messages;

    WindowTable() {
        sides.seat(window.game());
        window.set_player_keys(&host.keys);
        window.set_message_sink([this](const std::string& m) { messages.push_back(m); });
        window.set_tile_sheet_file(write_theme_picture(dir));
        EXPECT_TRUE(window.DXDraw1RestoreSurface());
    }
    play::Game& game() { return window.game(); }
    rules::side_rec& player() { return game().state().player(); }
    void start() {
        game().request_new_game();
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_EQ(game().state().game_running, 1);
    }
    void put_player_piece(int p, int col, int row) {
        player().piece = static_cast<std::uint8_t>(p);
        player().col = static_cast<std::uint8_t>(col);
        player().row = static_cast<std::uint8_t>(row);
        player().piece_in_play = 1;
    }
    template <class T>
    T* control(const char* name) {
        auto* w = window.findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
};

}  // namespace
}  // namespace kubrano::game
