// SPDX-License-Identifier: GPL-3.0-or-later
// The demo in the real windows: both sides play on their own, game after game, while the
// winlist and the settings file stay as they were; any key or click ends it.

#include "main/demo_mode.h"

#include <gtest/gtest.h>

#include <QTest>

#include "play/game.h"
#include "program_table.h"
#include "rules/end_of_game.h"

namespace kubrano::frontend {
namespace {

using rules::Side;

// A player with a record and the usual keys, and no block delay so that the demo's pieces come
// at once.
const QString demo_settings = QStringLiteral(
    "[Main]\nNickname=Ann\nWinlist=Ann;Computer;;;;;;;;;\nPoints=7;3;0;0;0;0;0;0;0;0;\n"
    "Totalg=2;1;0;0;0;0;0;0;0;0;\nTodayg=0;0;0;0;0;0;0;0;0;0;\n"
    "[Keys]\n1=Up\n2=Down\n3=Space\n4=Left\n5=Right\n7=P\n8=Control\n[Misc]\nqfall=on\n");

QByteArray read_file(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct DemoTable : ProgramTable {
    DemoMode demo{*session, *window};
    QByteArray settings_before;

    DemoTable() : ProgramTable(demo_settings, true, false) {
        settings_before = read_file(dir.filePath("kubrano.ini"));
        demo.start();
    }
    rules::side_rec& side(rules::Side s) { return state().side(s); }
};

TEST(DemoMode, BothSidesPlayOnTheirOwnInTheGameWindow) {
    DemoTable t;
    EXPECT_FALSE(t.window->isVisible());
    EXPECT_TRUE(t.game_window().isVisible());
    EXPECT_EQ(t.state().game_running, 1);
    const std::uint64_t entries = t.game_window().game().player_entries();
    // The autopilot drops the player's pieces one after another; the computer's first pieces
    // enter on the game clock and settle in its field.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return t.game_window().game().player_entries() >= entries + 2; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const rules::grid& cells = t.side(Side::computer).cells;
            for (int r = 0; r < rules::field_rows; ++r) {
                if (cells.count_row(r) > 0) return true;
            }
            return false;
        },
        8000));
}

TEST(DemoMode, AFinishedGameIsNotRecordedAndTheNextOneFollows) {
    DemoTable t;
    const Winlist before = t.session->winlist();
    t.side(Side::computer).topped_out = 1;
    rules::end_game(t.state(), t.game_window().game().context().output);
    // The end hides the fields; the demo brings them back with the winner named.
    EXPECT_TRUE(QTest::qWaitFor([&] { return t.game_window().isVisible(); }, 1000));
    EXPECT_FALSE(t.session->game().take_ended_game());  // the demo dropped the result
    EXPECT_EQ(t.state().game_running, 0);
    EXPECT_EQ(t.session->winlist().entries, before.entries);
    EXPECT_TRUE(QTest::qWaitFor([&] { return t.demo.games_started() == 2; },
                                DemoMode::pause_between_games_ms + 2000));
    EXPECT_EQ(t.state().game_running, 1);
    EXPECT_EQ(t.session->winlist().entries, before.entries);
    EXPECT_FALSE(t.window->isVisible());
}

TEST(DemoMode, AnyKeyOrClickOrClosingTheFieldsStopsItAndShowsTheMainWindow) {
    enum class Stop { key, click, close_fields };
    for (Stop how : {Stop::key, Stop::click, Stop::close_fields}) {
        DemoTable t;
        QTest::qWait(200);
        switch (how) {
            case Stop::key:
                QTest::keyClick(&t.game_window(), Qt::Key_Q);
                break;
            case Stop::click:
                QTest::mouseClick(t.game_window().findChild<QWidget*>("DXDraw2"), Qt::LeftButton);
                break;
            case Stop::close_fields:
                t.game_window().close();
                break;
        }
        const int way = static_cast<int>(how);
        EXPECT_FALSE(t.demo.running()) << way;
        EXPECT_TRUE(t.window->isVisible()) << way;
        EXPECT_FALSE(t.game_window().isVisible()) << way;
        EXPECT_FALSE(t.game_window().game().game_on()) << way;
        // What stopped the demo did nothing else: the program is still open, and from
        // now on it is the ordinary program, which saves at close.
        t.window->close();
        EXPECT_NE(read_file(t.dir.filePath("kubrano.ini")), t.settings_before) << way;
    }
}

TEST(DemoMode, ClosingDuringTheDemoLeavesTheSettingsFileUntouched) {
    DemoTable t;
    QTest::qWait(300);
    t.window->close();
    EXPECT_EQ(read_file(t.dir.filePath("kubrano.ini")), t.settings_before);
}

}  // namespace
}  // namespace kubrano::frontend
