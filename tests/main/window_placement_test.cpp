// SPDX-License-Identifier: GPL-3.0-or-later
// Where the game window opens, on real screen sizes at every scale and with the main window in
// the middle, at an edge or in a corner.

#include "main/window_placement.h"

#include <gtest/gtest.h>

#include <QDebug>
#include <QGuiApplication>
#include <QTest>
#include <QWidget>
#include <string>

#include "main/main_window.h"

namespace kubrano::frontend {
namespace {

// The frames as a window manager draws them at scale 1: a 4-pixel border and a 20-pixel title.
constexpr QSize decorations(8, 24);
const QSize main_frame = QSize(main_window_width, main_window_height) + decorations;
const QSize game_frame = QSize(632, 453) + decorations;

enum class MainAt { centre, left_edge, right_edge, top_left, bottom_right };

// The main window's frame where a player or the window manager may have put it; at the
// centre, where the program puts it.
QRect main_window_at(MainAt where, const QRect& available) {
    QRect frame(QPoint(), main_frame);
    switch (where) {
        case MainAt::centre:
            frame.moveCenter(available.center());
            break;
        case MainAt::left_edge:
            frame.moveCenter(available.center());
            frame.moveLeft(available.left());
            break;
        case MainAt::right_edge:
            frame.moveCenter(available.center());
            frame.moveRight(available.right());
            break;
        case MainAt::top_left:
            frame.moveTopLeft(available.topLeft());
            break;
        case MainAt::bottom_right:
            frame.moveBottomRight(available.bottomRight());
            break;
    }
    return frame;
}

// The screen's available area in the program's pixels at a scale: the physical area shrinks by
// the scale, and a panel takes its strip first.
QRect available_area(QSize screen, int panel_top, int scale) {
    return {0, panel_top / scale, screen.width() / scale, (screen.height() - panel_top) / scale};
}

struct Screen {
    const char* name;
    QSize size;
    int panel_top;
};

const Screen screens[] = {
    {"1024x768", {1024, 768}, 0},
    {"1280x1024", {1280, 1024}, 0},
    {"1366x768 with a panel", {1366, 768}, 32},
    {"1920x1080 with a panel", {1920, 1080}, 28},
    {"2560x1440", {2560, 1440}, 0},
    {"3840x2160 with a panel", {3840, 2160}, 56},
};
const MainAt main_spots[] = {MainAt::centre, MainAt::left_edge, MainAt::right_edge,
                             MainAt::top_left, MainAt::bottom_right};

long long area(const QRect& r) {
    return r.isEmpty() ? 0 : static_cast<long long>(r.width()) * r.height();
}

// The least that any place inside the area covers of the main window, found by trying every
// place on a coarse grid and along the main window's edges.
long long least_possible_overlap(const QRect& main, const QRect& available) {
    long long least = -1;
    const auto consider = [&](int x, int y) {
        const QRect game(QPoint(x, y), game_frame);
        if (!available.contains(game)) return;
        const long long covered = area(game.intersected(main));
        if (least < 0 || covered < least) least = covered;
    };
    for (int x = available.left(); x <= available.right(); x += 4) {
        for (int y = available.top(); y <= available.bottom(); y += 4) consider(x, y);
    }
    for (int x : {main.left() - game_frame.width(), main.right() + 1, available.left(),
                  available.right() + 1 - game_frame.width()}) {
        for (int y : {main.top() - game_frame.height(), main.bottom() + 1, available.top(),
                      available.bottom() + 1 - game_frame.height()})
            consider(x, y);
    }
    return least;
}

TEST(GameWindowPlacement, InsideTheScreenBesideTheMainWindowOrCoveringItTheLeast) {
    for (const Screen& screen : screens) {
        for (int scale = 1; scale <= 4; ++scale) {
            const QRect available = available_area(screen.size, screen.panel_top, scale);
            const bool wide_enough = available.width() >= game_frame.width();
            const bool high_enough = available.height() >= game_frame.height();
            for (const MainAt spot : main_spots) {
                const QRect main = main_window_at(spot, available);
                const QRect game(game_window_position(main, game_frame, available), game_frame);
                const std::string where = std::string(screen.name) + " at scale " +
                                          std::to_string(scale) + ", main window spot " +
                                          std::to_string(static_cast<int>(spot));
                if (!wide_enough || !high_enough) {
                    // Larger than the screen: as much of it as can be seen, from the screen's
                    // left or top edge; inside it where it fits.
                    if (wide_enough) {
                        EXPECT_GE(game.left(), available.left()) << where;
                        EXPECT_LE(game.right(), available.right()) << where;
                    } else {
                        EXPECT_EQ(game.left(), available.left()) << where;
                    }
                    if (high_enough) {
                        EXPECT_GE(game.top(), available.top()) << where;
                        EXPECT_LE(game.bottom(), available.bottom()) << where;
                    } else {
                        EXPECT_EQ(game.top(), available.top()) << where;
                    }
                    continue;
                }
                EXPECT_TRUE(available.contains(game)) << where;
                EXPECT_EQ(area(game.intersected(main)), least_possible_overlap(main, available))
                    << where;
            }
        }
    }
}

TEST(GameWindowPlacement, ExactSpots) {
    const QRect full_hd(0, 28, 1920, 1052);
    const QRect main_centred = main_window_at(MainAt::centre, full_hd);
    const struct {
        const char* what;
        std::optional<QRect> main;
        QRect available;
        QPoint expected;
    } cases[] = {
        // Room on the right: the fields stand right beside the main window, tops aligned.
        {"right of the centred main window", main_centred, full_hd,
         main_centred.topRight() + QPoint(1, 0)},
        // The main window against the right edge: the fields go to its left.
        {"left of a main window at the right edge", main_window_at(MainAt::right_edge, full_hd),
         full_hd, main_window_at(MainAt::right_edge, full_hd).topLeft() - QPoint(640, 0)},
        // 1280x1024 at scale 2 is 640x512 in the program's pixels: nothing fits beside, and
        // the fields fill the screen's bottom left, over the least of the main window.
        {"1280x1024 at scale 2", main_window_at(MainAt::centre, QRect(0, 0, 640, 512)),
         QRect(0, 0, 640, 512), QPoint(0, 512 - 477)},
        // The demo shows the fields alone: in the middle of the screen.
        {"no main window", std::nullopt, full_hd, QPoint((1920 - 640) / 2, 28 + (1052 - 477) / 2)},
        {"no main window, screen too small", std::nullopt, QRect(0, 0, 512, 384), QPoint(0, 0)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(game_window_position(c.main, game_frame, c.available), c.expected) << c.what;
}

// The real windows: the fields open beside the main window at their own size, and come back
// beside it after the main window moved, while a window that the player moved stays put.
TEST(GameWindowPlacement, TheGameWindowOpensBesideTheMainWindowUntilThePlayerMovesIt) {
    QWidget main;
    main.setFixedSize(main_window_width, main_window_height);
    QWidget game;
    game.setFixedSize(632, 453);
    new GameWindowPlacement(main, game);
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    main.move(available.topLeft());
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));

    game.show();
    EXPECT_EQ(game.size(), QSize(632, 453));
    EXPECT_EQ(game.pos(),
              game_window_position(main.frameGeometry(), game.frameGeometry().size(), available));
    game.hide();

    main.move(available.topLeft() + QPoint(40, 30));
    game.show();
    EXPECT_EQ(game.pos(),
              game_window_position(main.frameGeometry(), game.frameGeometry().size(), available));
    const QPoint players_spot = game.pos() + QPoint(-25, 17);
    game.move(players_spot);
    game.hide();
    game.show();
    EXPECT_EQ(game.pos(), players_spot);
}

}  // namespace
}  // namespace kubrano::frontend
