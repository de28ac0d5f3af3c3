// SPDX-License-Identifier: GPL-3.0-or-later
// The game window driven headless: its controls where they belong, real Qt key events reaching
// the game's flow with the right key codes, and the pixels of both fields after a few moves.

#include "game/game_window.h"

#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <algorithm>
#include <utility>
#include <vector>

#include "rules/attacks.h"
#include "rules/end_of_game.h"
#include "rules/piece_catalogue.h"
#include "support/fields.h"
#include "support/play_fakes.h"
#include "window_table.h"

namespace kubrano::game {
namespace {

using rules::Side;

TEST(GameWindowControls, StandWhereTheLayoutPutsThem) {
    WindowTable t;
    EXPECT_EQ(t.window.windowTitle(), "Playing fields");
    EXPECT_EQ(t.window.size(), QSize(632, 453));
    const struct {
        const char* name;
        QRect place;
    } sized[] = {
        {"pllab", {-1, 11, 192, 23}},    {"DXDraw1", {-1, 33, 192, 352}},
        {"complab", {441, 11, 192, 23}}, {"DXDraw2", {441, 32, 192, 352}},
        {"DXDraw3", {203, 25, 74, 74}},  {"DXDraw4", {356, 24, 74, 74}},
        {"redit", {194, 169, 244, 217}},
    };
    for (const auto& c : sized)
        EXPECT_EQ(t.control<QWidget>(c.name)->geometry(), c.place) << c.name;
    const struct {
        const char* name;
        QPoint at;
        const char* text;
    } labels[] = {
        {"Label3", {204, 12}, "Next Piece:"}, {"Label4", {356, 11}, "Next Piece:"},
        {"levlab", {299, 110}, "Level"},      {"lineslab", {231, 119}, "Lines "},
        {"lineslab2", {356, 119}, "Lines"},   {"pauselab", {281, 133}, "PAUSE"},
        {"Label5", {198, 154}, "Attacks:"},
    };
    for (const auto& l : labels) {
        auto* label = t.control<QLabel>(l.name);
        EXPECT_EQ(label->pos(), l.at) << l.name;
        EXPECT_EQ(label->text(), l.text);
    }
    EXPECT_TRUE(t.control<QLabel>("pauselab")->isHidden());
    auto* log = t.control<QTextEdit>("redit");
    EXPECT_TRUE(log->isReadOnly());
    EXPECT_FALSE(log->isEnabled());
    // The names of both winlist entries stand on their panels from the window's creation.
    EXPECT_EQ(t.control<QLabel>("pllab")->text(), "Nick");
    EXPECT_EQ(t.control<QLabel>("complab")->text(), "Computer");
    EXPECT_EQ(t.control<QWidget>("DXDraw1")->cursor().shape(), Qt::BlankCursor);
    EXPECT_EQ(t.control<QWidget>("DXDraw2")->cursor().shape(), Qt::BlankCursor);

    EXPECT_FALSE(t.window.timer1().enabled());
    EXPECT_EQ(t.window.timer1().interval(), 1000);
    EXPECT_TRUE(t.window.timer2().enabled());
    EXPECT_EQ(t.window.timer2().interval(), 1000);
    EXPECT_TRUE(t.window.timer3().enabled());
    EXPECT_EQ(t.window.timer3().interval(), 1000);
}

TEST(GameWindowClocks, TheSameIntervalKeepsThePhaseAndAChangeRestartsIt) {
    WindowTable t;
    const platform::Timer& timer3 = t.window.timer3().timer();
    const int period = timer3.restarts();
    t.window.timer3().set_interval(1000);
    EXPECT_EQ(timer3.restarts(), period);
    t.window.timer3().set_interval(1);
    EXPECT_EQ(timer3.restarts(), period + 1);
    t.window.timer3().set_enabled(false);
    t.window.timer3().set_enabled(true);
    EXPECT_EQ(timer3.restarts(), period + 2);
    // The game start does not restart the entry timer when its interval stays.
    t.window.timer3().set_interval(1000);
    const int before_start = timer3.restarts();
    t.start();
    EXPECT_EQ(timer3.restarts(), before_start);
    EXPECT_TRUE(t.window.timer1().enabled());
    EXPECT_EQ(t.window.timer2().interval(), 1500);
}

// Without the block delay the entry timer would wake the program every millisecond for ticks
// that do nothing while a piece falls: it sleeps then, and the piece's lock wakes it.
TEST(GameWindowClocks, TheNoDelayEntryTimerSleepsWhileThePlayersPieceFalls) {
    WindowTable t;
    t.host.no_delay = true;
    t.start();
    const platform::Timer& timer3 = t.window.timer3().timer();
    ASSERT_TRUE(QTest::qWaitFor([&] { return t.player().piece_in_play == 1; }, 2000));
    QTest::qWait(5);
    EXPECT_TRUE(timer3.sleeping());
    EXPECT_TRUE(timer3.enabled());  // as far as the game knows, it never stops
    QTest::keyClick(&t.window, Qt::Key_Space);
    EXPECT_FALSE(timer3.sleeping());
    ASSERT_TRUE(QTest::qWaitFor([&] { return t.player().piece_in_play == 1; }, 2000));
    QTest::qWait(5);
    EXPECT_TRUE(timer3.sleeping());

    // With the block delay the timer keeps its phase and never sleeps.
    t.host.no_delay = false;
    t.window.game().stop();
    t.game().request_new_game();
    t.game().FormActivate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return t.player().piece_in_play == 1; }, 3000));
    EXPECT_FALSE(timer3.sleeping());
}

TEST(GameWindowKeys, RealKeyEventsReachTheGameWithTheirCodes) {
    WindowTable t;
    t.host.keys[play::KeySlot::move_right] = 'D';
    t.host.keys[play::KeySlot::speed_up] = 101;  // keypad 5
    t.start();
    t.put_player_piece(0, 5, 3);
    QTest::keyClick(&t.window, Qt::Key_Left);
    EXPECT_EQ(t.player().col, 4);
    QTest::keyClick(&t.window, Qt::Key_D);
    EXPECT_EQ(t.player().col, 5);
    QTest::keyClick(&t.window, Qt::Key_Right);  // no longer bound
    EXPECT_EQ(t.player().col, 5);
    QTest::keyClick(&t.window, Qt::Key_5, Qt::KeypadModifier);
    EXPECT_EQ(t.player().row, 4);
    QTest::keyClick(&t.window, Qt::Key_5);  // the 5 above the letters is another key
    EXPECT_EQ(t.player().row, 4);
    t.put_player_piece(5, 5, 3);
    // One press of Control, as the keyboard sends it (with a modifier QTest would press twice).
    QTest::keyClick(&t.window, Qt::Key_Control);
    EXPECT_EQ(t.player().piece, 8);
    QTest::keyClick(&t.window, Qt::Key_Up);
    EXPECT_EQ(t.player().piece, 5);
    // Tab is an ordinary key here: it must not carry the focus away.
    QTest::keyClick(&t.window, Qt::Key_Tab);
    QTest::keyClick(&t.window, Qt::Key_C);
    EXPECT_EQ(t.game().state().fall_suspended, 1);
    QTest::keyClick(&t.window, 'C', Qt::ShiftModifier);  // "C" is not the toggle
    EXPECT_EQ(t.game().state().fall_suspended, 1);
    QTest::keyClick(&t.window, Qt::Key_Space);
    EXPECT_EQ(t.player().piece_in_play, 0);
    EXPECT_EQ(t.host.sounds,
              (std::vector<std::string>{"rotate_piece", "rotate_piece", "immediate_piece_drop"}));
}

// A screenshot of the window, kept as an artifact of the test run.
void save_screenshot(GameWindow& window, const char* name) {
    window.repaint();
    const QString shots = QStringLiteral(KUBRANO_ARTIFACT_DIR);
    QDir().mkpath(shots);
    EXPECT_TRUE(window.grab().save(shots + "/" + name));
}

// The desktop's auto-repeat of a held key, as the keyboard sends it.
void desktop_repeat(QWidget& window, Qt::Key key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(&window, &press);
}

// `ms` of virtual time on the window's repeat clock: each tick when the clock's interval, as the
// repeat last set it, has passed.
void run_repeat_clock(GameWindow& window, int ms) {
    QtClock& clock = window.repeat_clock();
    for (int elapsed = 0; clock.enabled() && elapsed + clock.interval() <= ms;) {
        elapsed += clock.interval();
        window.key_repeat().tick();
    }
}

TEST(GameWindowKeys, TheGamesOwnRepeatMovesAHeldKeyAtThePlayersPaceUntilReleasedOrPaused) {
    WindowTable t;
    t.window.set_key_repeat(true, 170, 50);
    t.start();
    t.put_player_piece(0, 2, 3);  // the square
    QTest::keyPress(&t.window, Qt::Key_Right);
    EXPECT_EQ(t.player().col, 3);
    for (int i = 0; i < 3; ++i) desktop_repeat(t.window, Qt::Key_Right);
    EXPECT_EQ(t.player().col, 3) << "the desktop's repeats are the game's to make";
    // Repeats at 170, 220, 270, 320 and 370 ms.
    run_repeat_clock(t.window, 370);
    EXPECT_EQ(t.player().col, 8);
    QTest::keyRelease(&t.window, Qt::Key_Right);
    EXPECT_FALSE(t.window.repeat_clock().enabled());
    run_repeat_clock(t.window, 1000);
    EXPECT_EQ(t.player().col, 8);

    // Speed-up repeats too, and a pause ends its repeat.
    QTest::keyPress(&t.window, Qt::Key_Down);
    run_repeat_clock(t.window, 220);
    EXPECT_EQ(t.player().row, 6);
    QTest::keyClick(&t.window, Qt::Key_P);
    run_repeat_clock(t.window, 1000);
    EXPECT_EQ(t.player().row, 6);
    EXPECT_FALSE(t.window.repeat_clock().enabled());

    // Off, the desktop's repeats move the piece as they always did.
    QTest::keyClick(&t.window, Qt::Key_P);
    t.window.set_key_repeat(false, 170, 50);
    QTest::keyPress(&t.window, Qt::Key_Left);
    desktop_repeat(t.window, Qt::Key_Left);
    EXPECT_EQ(t.player().col, 6);
    EXPECT_FALSE(t.window.repeat_clock().enabled());
}

TEST(GameWindowKeys, ThePauseKeyShowsThePauseLabelAndEscapeThenHides) {
    WindowTable t;
    t.start();
    t.put_player_piece(0, 5, 3);
    QTest::keyClick(&t.window, Qt::Key_Escape);
    EXPECT_TRUE(t.window.isVisible());  // a running game keeps its window
    QTest::keyClick(&t.window, Qt::Key_P);
    EXPECT_TRUE(t.control<QLabel>("pauselab")->isVisible());
    EXPECT_FALSE(t.window.timer1().enabled());
    QTest::keyClick(&t.window, Qt::Key_Escape);
    EXPECT_FALSE(t.window.isVisible());
}

TEST(GameWindowLifecycle, ClosingOnlyHidesAndTheGameGoesOn) {
    WindowTable t;
    t.start();
    EXPECT_TRUE(t.window.close() == false || !t.window.isVisible());
    EXPECT_FALSE(t.window.isVisible());
    EXPECT_EQ(t.game().state().game_running, 1);
    EXPECT_TRUE(t.window.timer1().enabled());
    // Shown again without a request, it simply continues.
    t.player().lines = 4;
    t.window.show();
    EXPECT_EQ(t.player().lines, 4);
}

TEST(GameWindowPictures, BothFieldsShowThePiecesWhereTheKeysAndTheClockPutThem) {
    WindowTable t;
    t.start();
    t.put_player_piece(17, 5, 0);  // the standing bar
    QTest::keyClick(&t.window, Qt::Key_Left);
    QTest::keyClick(&t.window, Qt::Key_Left);
    QTest::keyClick(&t.window, Qt::Key_Down);
    t.game().Timer1Timer();  // the player's bar falls a row, the computer's square enters
    const platform::Surface& player = t.window.pictures().field(Side::player);
    const platform::Surface& computer = t.window.pictures().field(Side::computer);
    // The bar (tile 1) covers column 3, rows 2 to 5; everything else is background.
    for (int row = 0; row < 22; ++row) {
        for (int col = 0; col < 12; ++col) {
            const bool bar = col == 3 && row >= 2 && row <= 5;
            EXPECT_EQ(player.pixel(16 * col + 8, 16 * row + 8) | 0xff000000u,
                      bar ? tile_colour(1) : background_colour)
                << "player cell " << col << "," << row;
            const bool square = (col == 5 || col == 6) && row <= 1;  // O, tile 2
            EXPECT_EQ(computer.pixel(16 * col + 8, 16 * row + 8) | 0xff000000u,
                      square ? tile_colour(2) : background_colour)
                << "computer cell " << col << "," << row;
        }
    }
    // The drop settles the bar into the stack layer at the bottom.
    QTest::keyClick(&t.window, Qt::Key_Space);
    EXPECT_EQ(player.pixel(16 * 3 + 8, 16 * 21 + 8) | 0xff000000u, tile_colour(1));
    EXPECT_EQ(player.pixel(16 * 3 + 8, 16 * 5 + 8) | 0xff000000u, background_colour);
    // The previews show the next pieces: O (random 0) in tile 2 at the preview's box.
    const platform::Surface& preview = t.window.pictures().preview(Side::computer);
    EXPECT_EQ(preview.pixel(18, 18) | 0xff000000u, tile_colour(2));
    EXPECT_EQ(preview.pixel(5, 5), 0u);

    save_screenshot(t.window, "game_window.png");
}

// With the ghost on, the player's field shows the falling piece's landing place, found in the
// rules' grid, in dimmed tiles under the piece; with it off, nothing of it.
TEST(GameWindowPictures, TheGhostShowsWhereADropWouldLandTheFallingPiece) {
    using Cells = std::vector<std::pair<int, int>>;
    const struct {
        const char* what;
        int piece;
        int col;
        int row;  // before one speed-up key brings the piece a row down
        int tile;
        Cells settled;
        Cells falling;
        Cells ghost;
    } cases[] = {
        {"square on an empty field",
         0,
         5,
         0,
         2,
         {},
         {{5, 1}, {6, 1}, {5, 2}, {6, 2}},
         {{5, 20}, {6, 20}, {5, 21}, {6, 21}}},
        {"standing bar over a stack",
         17,
         3,
         1,
         1,
         {{3, 21}, {3, 20}},
         {{3, 2}, {3, 3}, {3, 4}, {3, 5}},
         {{3, 16}, {3, 17}, {3, 18}, {3, 19}}},
        {"T caught by an overhang",
         5,
         3,
         0,
         2,
         {{5, 15}, {4, 21}},
         {{4, 1}, {3, 2}, {4, 2}, {5, 2}},
         {{4, 13}, {3, 14}, {4, 14}, {5, 14}}},
        {"square a row above its landing",
         0,
         5,
         18,
         2,
         {},
         {{5, 19}, {6, 19}, {5, 20}, {6, 20}},
         {{5, 20}, {6, 20}, {5, 21}, {6, 21}}},
    };
    const auto has = [](const Cells& cells, int col, int row) {
        return std::find(cells.begin(), cells.end(), std::pair{col, row}) != cells.end();
    };
    for (const bool ghost_on : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.what << (ghost_on ? ", ghost on" : ", off"));
            WindowTable t;
            t.window.set_ghost(ghost_on);
            t.start();
            for (const auto& [col, row] : c.settled) {
                t.player().cells.set(col, row, 1);
                t.window.pictures().paint_layer_cell(Side::player, col, row, 3);
            }
            t.put_player_piece(c.piece, c.col, c.row);
            QTest::keyClick(&t.window, Qt::Key_Down);
            if (ghost_on && c.piece == 5) save_screenshot(t.window, "ghost.png");

            const QRgb ghost = ghost_pixel(tile_colour(c.tile) & 0xffffffu) | 0xff000000u;
            const platform::Surface& field = t.window.pictures().field(Side::player);
            for (int row = 0; row < 22; ++row) {
                for (int col = 0; col < 12; ++col) {
                    QRgb expected = background_colour;
                    if (has(c.settled, col, row))
                        expected = tile_colour(3);
                    else if (has(c.falling, col, row))
                        expected = tile_colour(c.tile);
                    else if (ghost_on && has(c.ghost, col, row))
                        expected = ghost;
                    EXPECT_EQ(field.pixel(16 * col + 8, 16 * row + 8) | 0xff000000u, expected)
                        << "cell " << col << "," << row;
                }
            }
        }
    }
}

// A cleared row flashes in the picture while the rules have removed it at once; a single shot
// ends the flash. Off, the row is gone from the picture at once.
TEST(GameWindowPictures, AClearedRowFlashesUntilItsTimerEndsTheFlash) {
    for (const bool flash_on : {true, false}) {
        SCOPED_TRACE(flash_on ? "flash on" : "flash off");
        WindowTable t;
        t.window.set_flash(flash_on);
        t.start();
        for (int col = 0; col < 12; ++col) {
            if (col == 5 || col == 6) continue;
            t.player().cells.set(col, 21, 1);
            t.window.pictures().paint_layer_cell(Side::player, col, 21, 3);
        }
        t.put_player_piece(0, 5, 10);  // the square, falling onto the gap
        QTest::keyClick(&t.window, Qt::Key_Space);
        EXPECT_EQ(t.player().cells.count_row(21), 2) << "the rules removed the row at once";

        const platform::Surface& field = t.window.pictures().field(Side::player);
        const auto cell = [&](int col, int row) {
            return field.pixel(16 * col + 8, 16 * row + 8) | 0xff000000u;
        };
        if (flash_on) {
            EXPECT_EQ(cell(0, 21), flash_pixel | 0xff000000u);
            EXPECT_EQ(cell(5, 21), flash_pixel | 0xff000000u);
            EXPECT_EQ(cell(5, 20), tile_colour(2)) << "the square's top half, not yet fallen";
            save_screenshot(t.window, "flash.png");
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return cell(0, 21) != (flash_pixel | 0xff000000u); }, 3000));
        }
        EXPECT_EQ(cell(0, 21), background_colour);
        EXPECT_EQ(cell(5, 21), tile_colour(2));
        EXPECT_EQ(cell(5, 20), background_colour);
    }
}

TEST(GameWindowPictures, AMissingThemePictureKeepsThePreviousOneAndSaysSo) {
    WindowTable t;
    const QImage before = t.window.pictures().tile_sheet().image();
    t.window.set_tile_sheet_file(t.dir.filePath("missing.bmp").toStdString());
    EXPECT_FALSE(t.window.DXDraw1RestoreSurface());
    ASSERT_EQ(t.messages.size(), 1u);
    EXPECT_NE(t.messages[0].find("missing.bmp"), std::string::npos);
    EXPECT_EQ(t.window.pictures().tile_sheet().image(), before);

    // Without any earlier picture, plain built-in tiles keep the game playable.
    testing::FakeHost host;
    testing::ScriptedRandom random;
    testing::FixedTimeOfDay time;
    GameWindow fresh(host, random, time);
    EXPECT_EQ(fresh.pictures().tile_sheet().width(), 192);
    EXPECT_EQ(fresh.pictures().tile_sheet().height(), 376);
    for (int tile = 1; tile <= tile_count; ++tile) {
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                EXPECT_NE(fresh.pictures().tile_sheet().pixel(16 * (tile - 1) + x, y), 0u);
    }
}

TEST(GameWindowLog, AttackEntriesKeepTheirTextAndAttributes) {
    WindowTable t;
    t.start();
    rules::log_attack(t.game().state(), Side::computer, 2, t.game().context().output);
    rules::log_attack(t.game().state(), Side::player, 1, t.game().context().output);
    auto* log = t.control<QTextEdit>("redit");
    EXPECT_EQ(log->toPlainText(),
              "1. 2 Lines added to Computer from Nick\n2. 1 Line added to Nick from Computer\n");
    // The row count and the victim are bold in the attack colour; " from " is plain black.
    QTextCursor cursor(log->document());
    cursor.setPosition(5);
    EXPECT_TRUE(cursor.charFormat().font().bold());
    EXPECT_EQ(cursor.charFormat().foreground().color(), QColor(177, 46, 108));
    cursor.setPosition(static_cast<int>(std::string("1. 2 Lines added to Computer fr").size()));
    EXPECT_FALSE(cursor.charFormat().font().bold());
    EXPECT_EQ(cursor.charFormat().foreground().color(), QColor(0, 0, 0));
}

// A nickname is whatever the player typed: markup in it is shown, never obeyed. "<b></b>" as
// markup would leave the panel as empty as no name at all.
TEST(GameWindowPanels, ANameThatLooksLikeMarkupShowsAsItIsWritten) {
    WindowTable t;
    auto* panel = t.control<QLabel>("pllab");
    t.host.names[0] = "";
    t.start();
    const int empty_width = panel->sizeHint().width();
    t.game().stop();
    t.host.names[0] = "<b></b>";
    t.game().request_new_game();
    t.game().FormActivate();
    ASSERT_EQ(t.game().state().game_running, 1);
    EXPECT_EQ(panel->text(), "<b></b>");
    EXPECT_GT(panel->sizeHint().width(), empty_width);
    t.game().state().computer().topped_out = 1;
    rules::end_game(t.game().state(), t.game().context().output);
    EXPECT_EQ(panel->text(), "<b></b> WON!");
}

// A long game with a ten-letter nickname: every entry of the attack log stands on one line of
// its own, also once the scroll bar has taken its strip, instead of breaking mid-phrase.
TEST(GameWindowLog, EveryEntryStandsOnOneLine) {
    WindowTable t;
    t.host.names[0] = "Maximilian";
    t.start();
    const struct {
        Side victim;
        int rows;
    } attacks[] = {{Side::computer, 4}, {Side::player, 4}, {Side::computer, 2}, {Side::player, 1}};
    for (int n = 0; n < 100; ++n) {
        const auto& a = attacks[n % 4];
        rules::log_attack(t.game().state(), a.victim, a.rows, t.game().context().output);
    }
    auto* log = t.control<QTextEdit>("redit");
    QTest::qWait(1);  // the scroll bar comes in with the layout
    ASSERT_TRUE(log->verticalScrollBar()->isVisible());
    int entries = 0;
    for (QTextBlock block = log->document()->begin(); block.isValid(); block = block.next()) {
        if (block.text().isEmpty()) continue;
        log->document()->documentLayout()->blockBoundingRect(block);  // lays the block out
        EXPECT_EQ(block.layout()->lineCount(), 1) << block.text().toStdString();
        ++entries;
    }
    EXPECT_EQ(entries, 100);
}

}  // namespace
}  // namespace kubrano::game
