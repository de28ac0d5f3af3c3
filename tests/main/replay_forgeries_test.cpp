// SPDX-License-Identifier: GPL-3.0-or-later
// Replays made to hurt: each is refused by kubrano-sim and by the window with a short message,
// or played with the window answering all along, a turn's worth of events at a time. The list of
// recent replays reads a bounded number of files and bytes, beside the dialog, and says where it
// stopped.

#include <gtest/gtest.h>

#include <QLabel>
#include <QProcess>
#include <QTime>
#include <QTimer>
#include <QTreeWidget>
#include <fstream>

#include "main/replay_browser.h"
#include "main/replay_list_dialog.h"
#include "main/replay_watch.h"
#include "play/replay_file.h"
#include "play/replay_limits.h"
#include "program_table.h"
#include "replay_games.h"

namespace kubrano::frontend {
namespace {

// A replay of `moments` milliseconds with `per_moment` presses of an unbound key at each.
std::string crowded_replay(std::size_t moments, std::size_t per_moment) {
    play::Replay replay;
    replay.header.program = "0.3";
    replay.header.date = "2026-12-16T20:30:15";
    replay.header.player_name = "Ann";
    replay.header.computer_name = "Computer";
    replay.items.push_back({0, play::InputKind::start_request, 0});
    for (std::uint64_t ms = 1; ms <= moments; ++ms)
        for (std::size_t i = 0; i < per_moment; ++i)
            replay.items.push_back({ms, play::InputKind::key_down, 7});
    return play::replay_text(replay);
}

std::string with_line(std::string text, const std::string& key, const std::string& line) {
    const std::size_t at = text.find("\n" + key) + 1;
    return text.replace(at, text.find('\n', at) - at, line);
}

std::string read_file(const QString& path) {
    std::ifstream file(path.toStdString(), std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

void write_file(const QString& path, const std::string& text) {
    std::ofstream(path.toStdString(), std::ios::binary) << text;
}

struct SimRun {
    int status = -1;
    QString out;
    QString err;
};

SimRun check_with_sim(const QString& file) {
    QProcess sim;
    sim.start(QStringLiteral(KUBRANO_SIM),
              {QStringLiteral("replay"), file, QStringLiteral("--check")});
    EXPECT_TRUE(sim.waitForFinished(60'000));
    return {sim.exitCode(), QString::fromUtf8(sim.readAllStandardOutput()),
            QString::fromUtf8(sim.readAllStandardError())};
}

struct ForgeryTable {
    ProgramTable t{settings_with_keys};
    ReplayBrowser browser{*t.session, *t.window};

    QString recorded_game() {
        t.session->launch_game();
        play_a_while(*t.session);
        t.window->btnStartgClick();  // stops it
        return QDir(t.session->replays().folder()).filePath(t.session->replays().names().value(0));
    }
};

TEST(ReplayForgeries, AreRefusedWithAShortMessageOrPlayedWithTheWindowAnswering) {
    ForgeryTable table;
    const std::string recorded = read_file(table.recorded_game());
    const std::string lying_result = recorded.find("\nresult=player\n") != std::string::npos
                                         ? with_line(recorded, "result=", "result=computer")
                                         : with_line(recorded, "result=", "result=player");
    const std::string huge(30U << 20, 'x');
    struct Case {
        const char* name;
        std::string text;
        int sim_status;                  // 1 played to another end, 2 refused
        std::string refusal;             // in both messages; empty when the window plays the replay
        std::size_t events_at_once = 0;  // due together when the window plays it
    };
    const Case cases[] = {
        {"a player name of 30 MB", with_line(recorded, "player=", "player=" + huge), 2,
         "line 4: the line is longer than 512 bytes"},
        {"a strength word of 500 bytes",
         with_line(recorded, "strength=", "strength=" + std::string(500, 's')), 2,
         "(and 460 more bytes) is not known here"},
        {"a result word of 30 MB", with_line(recorded, "result=", "result=" + huge), 2,
         "the line is longer than 512 bytes"},
        {"2.5 million key events at one moment", crowded_replay(1, 2'500'000), 2,
         "more than 1000 events at one millisecond"},
        {"1000 key events at each of 150 moments", crowded_replay(150, 1000), 1, "", 150'000},
        {"a summary that lies about the result", lying_result, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = table.t.dir.filePath("forged.replay");
        write_file(file, c.text);
        const SimRun sim = check_with_sim(file);
        EXPECT_EQ(sim.status, c.sim_status)
            << sim.out.left(500).toStdString() << sim.err.left(500).toStdString();
        EXPECT_LT(sim.err.size(), 400);

        const std::optional<QString> problem = table.browser.watch_file(file);
        if (!c.refusal.empty()) {
            ASSERT_TRUE(problem.has_value());
            EXPECT_TRUE(problem->contains(QString::fromStdString(c.refusal)))
                << problem->left(500).toStdString();
            EXPECT_TRUE(sim.err.contains(QString::fromStdString(c.refusal)))
                << sim.err.left(500).toStdString();
            EXPECT_LT(problem->size(), 400);
            EXPECT_EQ(table.browser.watching(), nullptr);
            continue;
        }
        ASSERT_EQ(problem, std::nullopt) << problem->toStdString();
        ReplayWatch* watch = table.browser.watching();
        ASSERT_NE(watch, nullptr);
        QTest::keyClick(&watch->window(), Qt::Key_4);
        // The event loop turns between the watch's turns: a zero timer of the test's runs in
        // between, however many events are due at once.
        int loop_turns = 0;
        QTimer counter;
        QObject::connect(&counter, &QTimer::timeout, [&] { ++loop_turns; });
        counter.start(0);
        for (int wait = 0; wait < 6000 && !watch->at_end(); ++wait) QTest::qWait(10);
        counter.stop();
        ASSERT_TRUE(watch->at_end());
        EXPECT_LE(watch->largest_turn(), ReplayWatch::events_per_turn);
        const std::size_t turns_needed = c.events_at_once / ReplayWatch::events_per_turn;
        EXPECT_GE(static_cast<std::size_t>(loop_turns), turns_needed / 2)
            << "the window waited for the replay";
        EXPECT_FALSE(watch->player().matches());
        const QString end = watch->window().findChild<QLabel*>("replaystatus")->text();
        EXPECT_TRUE(end.contains("no longer fits the game's rules")) << end.toStdString();
        QTest::keyClick(&watch->window(), Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(table.browser.watching(), nullptr);
    }
}

// Replays that all fail at their last line, more than the list reads: it stops after its
// number of files, and after its bytes when the files are large, and says so in the list.
TEST(RecentReplays, ReadABoundedNumberOfFilesAndBytesAndSayWhereTheyStopped) {
    ForgeryTable table;
    std::string broken = read_file(table.recorded_game());
    broken.resize(broken.rfind("digest="));
    const QDir folder(table.t.session->replays().folder());
    // One game a second: names of the program's own making, which alone the list reads.
    for (int n = 0; n < ReplayStore::recent_files_read + 20; ++n) {
        const QString time = QTime(0, 0).addSecs(n).toString(QStringLiteral("HHmmss"));
        write_file(folder.filePath(QStringLiteral("20270101-%1-lost.replay").arg(time)), broken);
    }
    RecentReplays recent = table.t.session->replays().recent(ReplayListDialog::listed);
    EXPECT_TRUE(recent.replays.empty());
    EXPECT_EQ(recent.stopped_after, ReplayStore::recent_files_read);

    // Three files of 30 MB are newer still: two fit in the bytes the list reads.
    for (int n = 0; n < 3; ++n) {
        QFile big(folder.filePath(QStringLiteral("20280101-00000%1-lost.replay").arg(n)));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        ASSERT_TRUE(big.resize(30 << 20));  // sparse: costs no disk
    }
    recent = table.t.session->replays().recent(ReplayListDialog::listed);
    EXPECT_EQ(recent.stopped_after, 2);

    // The dialog shows at once and fills when the files are read beside it.
    QString note;
    bool filled_while_shown = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = dynamic_cast<ReplayListDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        for (int wait = 0; wait < 3000 && dialog->list()->topLevelItemCount() == 0; ++wait)
            QTest::qWait(10);
        filled_while_shown = dialog->isVisible() && dialog->list()->topLevelItemCount() == 1;
        if (dialog->list()->topLevelItemCount() > 0)
            note = dialog->list()->topLevelItem(0)->text(0);
        dialog->reject();
    });
    table.browser.show_recent();
    EXPECT_TRUE(filled_while_shown);
    EXPECT_EQ(note, "Stopped after 2 files; older replays are not listed.");
}

// The list shows the figures of a summary only where its events can give them.
TEST(RecentReplays, MarkASummaryWhoseFiguresNoGameReaches) {
    ForgeryTable table;
    const QString file = table.recorded_game();
    write_file(file, with_line(read_file(file), "pieces=", "pieces=2147483647,0"));
    ReplayListDialog dialog(table.t.session->replays().recent(ReplayListDialog::listed),
                            table.t.window.get(), [](const QString&) {});
    ASSERT_EQ(dialog.list()->topLevelItemCount(), 1);
    EXPECT_EQ(dialog.list()->topLevelItem(0)->text(3), "summary does not fit");
    const QString statistics = dialog.statistics()->text();
    EXPECT_FALSE(statistics.contains("2147483647")) << statistics.toStdString();
    EXPECT_TRUE(statistics.contains("cannot come from its game")) << statistics.toStdString();
    EXPECT_TRUE(dialog.watch_button()->isEnabled());
}

}  // namespace
}  // namespace kubrano::frontend
