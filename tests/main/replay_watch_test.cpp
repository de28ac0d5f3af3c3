// SPDX-License-Identifier: GPL-3.0-or-later
// Watching a recorded game: it plays in a game window of its own, pauses, steps, ends as it was
// recorded with the game's statistics under the fields, and touches neither the session's game,
// its winlist nor its replays; the main window starts no game meanwhile.

#include "main/replay_watch.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTreeWidget>

#include "main/replay_browser.h"
#include "main/replay_list_dialog.h"
#include "program_table.h"
#include "replay_games.h"

namespace kubrano::frontend {
namespace {

// Plays a recorded game back through the browser and checks what the window, the session and the
// list dialog show of it. A table records one stopped game, whose file path goes to the browser;
// the browser then gives out the running watch, which the test steers with keys and single steps.
// A refusal comes in one of two ways: as a message while a game is on, or as returned text for a
// file that is no replay. The dialog only passes a path to its callback.
struct WatchTable {
    ProgramTable t{settings_with_keys};
    // Declared after t because it is built from t's session and window; members are destroyed in
    // reverse, so the browser goes first.
    ReplayBrowser browser{*t.session, *t.window};

    // One stopped game in the replays folder.
    QString record_a_game() {
        t.session->launch_game();
        play_a_while(*t.session);
        t.window->btnStartgClick();  // stops it
        const QStringList names = t.session->replays().names();
        // EXPECT, since ASSERT cannot be used in a function that returns a value; on an empty list
        // value(0) below gives an empty string.
        EXPECT_EQ(names.size(), 1);
        return QDir(t.session->replays().folder()).filePath(names.value(0));
    }
    QPushButton* start_button() { return t.control<QPushButton>("btnStartg"); }
};

TEST(ReplayWatch, PlaysTheRecordedGameToItsEndAndLeavesTheSessionAlone) {
    WatchTable table;
    const QString file = table.record_a_game();
    // A copy by value, so the comparison at the end is with the entries as they stood before the
    // watch.
    const Winlist winlist = table.t.session->winlist();
    table.t.window->switch_view(MainView::gameline);
    ASSERT_TRUE(table.start_button()->isEnabled());

    // nullopt says only that there is no problem with the file; a watch refused during a game
    // returns it too, hence the check of watching().
    ASSERT_EQ(table.browser.watch_file(file), std::nullopt);
    ReplayWatch* watch = table.browser.watching();
    ASSERT_NE(watch, nullptr);
    EXPECT_TRUE(watch->window().isVisible());
    EXPECT_FALSE(table.start_button()->isEnabled());

    // Paused, the game stands still; a step delivers the next moment.
    QTest::keyClick(&watch->window(), Qt::Key_Space);
    ASSERT_TRUE(watch->paused());
    const std::uint64_t paused_at = watch->player().now_ms();
    // qWait keeps the event loop running, so a timer still driving the game would move its clock
    // in these 300 ms.
    QTest::qWait(300);
    EXPECT_EQ(watch->player().now_ms(), paused_at);
    QTest::keyClick(&watch->window(), Qt::Key_S);
    EXPECT_GT(watch->player().now_ms(), paused_at);
    EXPECT_TRUE(watch->status_text().contains("paused")) << watch->status_text().toStdString();
    QTest::keyClick(&watch->window(), Qt::Key_4);
    EXPECT_EQ(watch->speed(), 4);

    while (!watch->at_end()) watch->step();
    EXPECT_TRUE(watch->player().matches()) << watch->player().divergence();
    const QString end = watch->window().findChild<QLabel*>("replaystatus")->text();
    EXPECT_TRUE(end.contains("the game ended as recorded")) << end.toStdString();
    EXPECT_TRUE(end.contains("Ann: ") && end.contains(" a minute, ")) << end.toStdString();
    EXPECT_TRUE(watch->window().isVisible()) << "the end stays on the screen";

    QTest::keyClick(&watch->window(), Qt::Key_Escape);
    // Deferred deletions otherwise wait for the event loop, so they are carried out here before
    // watching() is read; watch is not used after this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(table.browser.watching(), nullptr);
    EXPECT_TRUE(table.start_button()->isEnabled());
    EXPECT_FALSE(table.t.session->game_on());
    EXPECT_EQ(table.t.session->winlist().entries, winlist.entries);
    EXPECT_EQ(table.t.session->replays().names().size(), 1) << "watching records nothing";
}

TEST(ReplayWatch, NothingIsWatchedWhileAGameIsOn) {
    WatchTable table;
    const QString file = table.record_a_game();
    table.t.session->launch_game();
    ASSERT_EQ(table.browser.watch_file(file), std::nullopt);
    EXPECT_EQ(table.browser.watching(), nullptr);
    ASSERT_EQ(table.t.messages.size(), 1);
    EXPECT_TRUE(table.t.messages[0].contains("once the game is over"));
}

TEST(ReplayWatch, AFileThatIsNoReplayIsToldAndNothingIsWatched) {
    WatchTable table;
    const QString file = table.t.dir.filePath("kubrano.ini");
    const std::optional<QString> problem = table.browser.watch_file(file);
    ASSERT_TRUE(problem.has_value());
    EXPECT_TRUE(problem->contains("is not a Kubrano replay")) << problem->toStdString();
    EXPECT_EQ(table.browser.watching(), nullptr);
}

TEST(ReplayListDialog, ListsTheRecentGamesWithTheirStatistics) {
    WatchTable table;
    table.record_a_game();
    QString watched;
    ReplayListDialog dialog(table.t.session->replays().recent(ReplayListDialog::listed),
                            table.t.window.get(), [&](const QString& path) { watched = path; });
    ASSERT_EQ(dialog.list()->topLevelItemCount(), 1);
    const QTreeWidgetItem* row = dialog.list()->topLevelItem(0);
    EXPECT_EQ(row->text(1), "Ann");
    EXPECT_EQ(row->text(2), "Computer");
    EXPECT_EQ(row->text(3), "stopped");
    // No row was clicked: the statistics are there as soon as the dialog is built.
    EXPECT_TRUE(dialog.statistics()->text().contains("Ann against Computer: stopped at "))
        << dialog.statistics()->text().toStdString();
    QTest::mouseClick(dialog.watch_button(), Qt::LeftButton);
    EXPECT_EQ(watched, table.t.session->replays().folder() + "/" +
                           table.t.session->replays().names().value(0));
}

}  // namespace
}  // namespace kubrano::frontend
