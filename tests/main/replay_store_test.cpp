// SPDX-License-Identifier: GPL-3.0-or-later
// The games played in the game window land in the replays folder beside kubrano.ini: each one
// replays to its own end, demo games are not kept, the folder keeps the last games and every
// won one, and a folder that cannot be written is told once.

#include "main/replay_store.h"

#include <gtest/gtest.h>

#include <QTest>
#include <cstdlib>
#include <set>

#include "game/game_window.h"
#include "main/dated_names.h"
#include "main/session.h"
#include "play/replay_check.h"
#include "play/replay_load.h"
#include "program_table.h"
#include "replay_games.h"
#include "support/refused_writes.h"

namespace kubrano::frontend {
namespace {

struct ReplayFolder {
    QTemporaryDir dir;
    QStringList messages;

    ReplayFolder() { write_text(dir.filePath("kubrano.ini"), settings_with_keys); }
    SessionHooks hooks() { return test_session_hooks(dir.path(), messages); }
    QString replays() const { return dir.filePath("replays"); }
    QStringList files() const {
        return QDir(replays()).entryList({"*.replay"}, QDir::Files, QDir::Name);
    }
};

TEST(GameRecording, AGameOfTheWindowIsKeptAndReplaysToItsEnd) {
    ReplayFolder folder;
    {
        Session session(folder.hooks());
        session.launch_game();
        play_a_while(session);
        session.stop_game();
        ASSERT_EQ(folder.files().size(), 1);
        EXPECT_TRUE(folder.files()[0].endsWith("-stopped.replay"))
            << folder.files()[0].toStdString();

        // A game under way when the program closes is kept as it stands.
        session.launch_game();
        play_a_while(session);
    }
    ASSERT_EQ(folder.files().size(), 2);
    EXPECT_TRUE(folder.files()[1].endsWith("-unfinished.replay"))
        << folder.files().join(" ").toStdString();
    for (const QString& name : folder.files()) {
        const play::ReplayRead read =
            play::load_replay(QDir(folder.replays()).filePath(name).toStdString());
        ASSERT_TRUE(read.replay) << read.message;
        EXPECT_EQ(read.replay->header.player_name, "Ann");
        const play::ReplayOutcome outcome = play::check_replay(*read.replay);
        EXPECT_TRUE(outcome.matches) << name.toStdString() << ": " << outcome.divergence;
        EXPECT_GT(outcome.replayed.side(rules::Side::player).pieces, 5U);
    }
    EXPECT_TRUE(folder.messages.isEmpty()) << folder.messages.join("\n").toStdString();
}

// The game's own key repeat makes its moves away from the three clocks: each one must reach the
// record as the key it is, or the replay plays a different game.
TEST(GameRecording, AGamePlayedWithTheGamesOwnKeyRepeatReplaysToItsEnd) {
    ReplayFolder folder;
    {
        Session session(folder.hooks());
        game::GameWindow& window = session.game_window();
        window.set_key_repeat(true, 170, 50);
        session.launch_game();
        play_a_while(session);
        const auto column = [&] {
            return int(session.game().state().side(rules::Side::player).col);
        };
        // The next piece comes after the block delay: the window's clocks bring it.
        const auto in_play = [&] {
            return session.game().state().side(rules::Side::player).piece_in_play == 1;
        };
        for (int tick = 0; tick < 10 && !in_play(); ++tick) session.game().Timer3Timer();
        ASSERT_TRUE(in_play());
        const int before = column();
        const Qt::Key toward_room = before >= 6 ? Qt::Key_Left : Qt::Key_Right;
        QTest::keyPress(&window, toward_room);
        for (int tick = 0; tick < 3; ++tick) window.key_repeat().tick();
        QTest::keyRelease(&window, toward_room);
        ASSERT_GE(std::abs(column() - before), 3) << "the repeat moved nothing";
        play_a_while(session);
        session.stop_game();
    }
    ASSERT_EQ(folder.files().size(), 1);
    const play::ReplayRead read =
        play::load_replay(QDir(folder.replays()).filePath(folder.files()[0]).toStdString());
    ASSERT_TRUE(read.replay) << read.message;
    const play::ReplayOutcome outcome = play::check_replay(*read.replay);
    EXPECT_TRUE(outcome.matches) << outcome.divergence;
}

TEST(GameRecording, DemoGamesAreNotKept) {
    ReplayFolder folder;
    Session session(folder.hooks());
    session.set_demo_running(true);
    session.launch_game();
    play_a_while(session);
    // The demo's end clears the flag before its game stops: the game is still the demo's.
    session.end_demo();
    EXPECT_TRUE(folder.files().isEmpty());
}

TEST(GameRecording, AFolderThatCannotBeWrittenIsToldOnceAndCostsNothingElse) {
    ReplayFolder folder;
    write_text(folder.replays(), "a file where the folder should be");
    Session session(folder.hooks());
    for (int game = 0; game < 2; ++game) {
        session.launch_game();
        play_a_while(session);
        session.stop_game();
    }
    ASSERT_EQ(folder.messages.size(), 1) << folder.messages.join("\n").toStdString();
    EXPECT_TRUE(folder.messages[0].contains("replays")) << folder.messages[0].toStdString();
    EXPECT_TRUE(session.save());
}

// Every file in the folder, hidden ones and temporaries included.
QStringList everything_in(const QString& folder) {
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// A full disk once left an empty replay under the game's name and said nothing: the commit
// flushed the last buffered bytes and overlooked that the flush failed. Each game tells the
// recording, which tells the player once per run, and no file is left of a replay not written.
TEST(GameRecording, AFullDiskIsToldOnceAndLeavesNoEmptyReplay) {
    ReplayFolder folder;
    Session session(folder.hooks());
    for (int game = 0; game < 2; ++game) {
        session.launch_game();
        play_a_while(session);
        const testing::FileSizeLimit full(0);
        ASSERT_TRUE(full.active());
        session.stop_game();
    }
    ASSERT_EQ(folder.messages.size(), 1) << folder.messages.join("\n").toStdString();
    EXPECT_TRUE(folder.messages[0].startsWith("Unable to write the replay \"" + folder.replays()))
        << folder.messages[0].toStdString();
    EXPECT_TRUE(folder.messages[0].contains("File too large")) << folder.messages[0].toStdString();
    EXPECT_TRUE(everything_in(folder.replays()).isEmpty())
        << everything_in(folder.replays()).join(" ").toStdString();

    // Room again: the next game is kept, and nothing more is said.
    session.launch_game();
    play_a_while(session);
    session.stop_game();
    EXPECT_EQ(folder.files().size(), 1);
    EXPECT_EQ(folder.messages.size(), 1);
}

play::Replay replay_at(int n, play::ReplayResult result) {
    play::Replay replay;
    // One game a minute, from midnight on.
    replay.header.date = QStringLiteral("2026-12-16T%1:%2:00")
                             .arg(n / 60, 2, 10, QLatin1Char('0'))
                             .arg(n % 60, 2, 10, QLatin1Char('0'))
                             .toStdString();
    replay.summary.result = result;
    return replay;
}

TEST(ReplayStore, KeepsTheLastGamesAndEveryWonGame) {
    QTemporaryDir dir;
    ReplayStore store(dir.path());
    const int games = ReplayStore::kept_games + 20;
    for (int n = 0; n < games; ++n) {
        // Every seventh game is won, from the fourth on.
        const auto result =
            n % 7 == 3 ? play::ReplayResult::player_won : play::ReplayResult::computer_won;
        ASSERT_EQ(store.keep(replay_at(n, result)), std::nullopt);
    }
    const QStringList names = store.names();
    // The last hundred, and the won ones among the twenty before them: games 3, 10 and 17.
    ASSERT_EQ(names.size(), ReplayStore::kept_games + 3);
    // Newest first; the names carry the start and the result.
    EXPECT_EQ(names.front().toStdString(), "20261216-015900-lost.replay");
    EXPECT_EQ(names.back().toStdString(), "20261216-000300-won.replay");
    EXPECT_TRUE(names.contains("20261216-001000-won.replay"));
    EXPECT_FALSE(names.contains("20261216-000100-lost.replay"));
    EXPECT_TRUE(names.contains("20261216-002000-lost.replay"));
    EXPECT_FALSE(names.contains("20261216-001900-lost.replay"));

    // A second game in the same second gets a name of its own.
    ASSERT_EQ(store.keep(replay_at(games - 1, play::ReplayResult::computer_won)), std::nullopt);
    EXPECT_EQ(store.names().front().toStdString(), "20261216-015900.2-lost.replay");
    const std::vector<StoredReplay> recent = store.recent(3).replays;
    ASSERT_EQ(recent.size(), 3U);
    EXPECT_EQ(recent[2].header.date, "2026-12-16T01:58:00");
}

// The write fails at each of its steps: the file cannot be made, a write fails half-way into a
// replay larger than the buffer, the last buffered bytes cannot be flushed at the commit.
TEST(ReplayStore, AWriteThatFailsAtAnyStepIsToldAndLeavesNothing) {
    play::Replay large = replay_at(0, play::ReplayResult::computer_won);
    large.items.assign(20'000, play::ReplayItem{1000, play::InputKind::timer1, 0});
    const struct {
        const char* what;
        play::Replay replay;
        std::optional<rlim_t> size_limit;  // nothing: the folder refuses new files
    } cases[] = {
        {"a folder that refuses new files", replay_at(0, play::ReplayResult::player_won), {}},
        {"full in the middle of a large replay", large, 4096},
        {"full before the first byte: the flush at the commit fails",
         replay_at(0, play::ReplayResult::player_won), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        ReplayStore store(dir.path());
        ASSERT_TRUE(QDir(dir.path()).mkdir("replays"));
        std::optional<QString> problem;
        {
            std::optional<testing::RefusedWrites> refused;
            std::optional<testing::FileSizeLimit> full;
            if (c.size_limit) {
                full.emplace(*c.size_limit);
                ASSERT_TRUE(full->active());
            } else {
                refused.emplace(store.folder());
            }
            problem = store.keep(c.replay);
        }
        ASSERT_TRUE(problem.has_value());
        EXPECT_TRUE(problem->startsWith("Unable to write the replay \"" + store.folder() + "/"))
            << problem->toStdString();
        EXPECT_FALSE(problem->endsWith(": .")) << problem->toStdString();
        EXPECT_TRUE(everything_in(store.folder()).isEmpty())
            << everything_in(store.folder()).join(" ").toStdString();
        EXPECT_TRUE(store.names().isEmpty());
    }
}

TEST(DatedNames, ReadBackOnlyTheNamesTheProgramMakes) {
    const struct {
        const char* name;
        bool own;
        int n = 0;
        const char* tail = "";
    } cases[] = {
        {"20261216-203015-won.replay", true, 1, "-won.replay"},
        {"20261216-203015.2-lost.replay", true, 2, "-lost.replay"},
        {"20261216-203015.123456789-lost.replay", true, 123456789, "-lost.replay"},
        {"20240229-000000", true, 1, ""},  // a leap day
        {"20261216-235959.2", true, 2, ""},
        {"20261399-256161-lost.replay", false},  // no such month, no such hour
        {"20250229-120000-lost.replay", false},  // no leap day that year
        {"20261216-240000-lost.replay", false},
        {"20261216-203060-lost.replay", false},
        {"20261216-203015.1-lost.replay", false},  // the first of a second has no ".N"
        {"20261216-203015.02-lost.replay", false},
        {"20261216-203015.-lost.replay", false},
        {"20261216-203015.1234567890-lost.replay", false},
        {"2026121-6203015-lost.replay", false},
        {"20261216_203015-lost.replay", false},
        {"2026-12-16-lost.replay", false},
        {"replay-lost.replay", false},
        {"zz odd 7.replay", false},
        {"\u0662\u0660\u0662\u0666\u0661\u0662\u0661\u0666-203015", false},  // other digits
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<DatedName> read = read_dated_name(QString::fromUtf8(c.name), u"");
        ASSERT_EQ(read.has_value(), c.own);
        if (!c.own) continue;
        EXPECT_EQ(read->n, c.n);
        EXPECT_EQ(read->tail, QString::fromUtf8(c.tail));
        EXPECT_EQ(date_stamp(read->date, read->time), QString::fromUtf8(c.name).left(15));
    }
    EXPECT_FALSE(read_dated_name("kubrano.ini.damaged-20261216-203015", u"kubrano.ini.bak-"));

    QTemporaryDir dir;
    const std::filesystem::path folder = QFile::encodeName(dir.path()).toStdString();
    EXPECT_EQ(unused_dated_name(folder, "a-", "20261216-203015", ".x"), "a-20261216-203015.x");
    write_text(dir.filePath("a-20261216-203015.x"), "");
    write_text(dir.filePath("a-20261216-203015.2.x"), "");
    EXPECT_EQ(unused_dated_name(folder, "a-", "20261216-203015", ".x"), "a-20261216-203015.3.x");
}

// The folder holds the player's own files beside the replays: foreign names, look-alikes with
// dates that are none, a folder. They once sorted before the replays by name, so the keep rule
// took them for the newest games and removed the new game's replay at once, with 20 of them.
// Only files of the program's own naming are listed, counted and removed, by the start their
// names record, and by ".N" within one second.
TEST(ReplayStore, KeepsListsAndRemovesOnlyFilesOfItsOwnNamingByTheirDates) {
    QTemporaryDir dir;
    ReplayStore store(dir.path());
    ASSERT_TRUE(QDir().mkpath(store.folder() + "/20100101-000000-lost.replay"));
    QStringList foreign{"20261399-256161-lost.replay",     "20261216-203015.02-lost.replay",
                        "20261216-203015.1-lost.replay",   "20261216-203015-draw.replay",
                        "20261216-203015-Lost.replay",     "replay-lost.replay",
                        "20261216-203015-lost.replay.txt", "notes.txt"};
    for (int n = 1; n <= 120; ++n) foreign << QStringLiteral("zz odd %1.replay").arg(n);
    // 102 of the program's own, the oldest a won game; then the new game makes 103.
    QStringList own{"20191231-235959-won.replay", "20200101-000000-lost.replay",
                    "20200101-000000.2-lost.replay", "20200101-013000.2-lost.replay",
                    "20200101-013000.10-lost.replay"};
    for (int minute = 1; minute <= 97; ++minute)
        own << QStringLiteral("20200101-%1%2")
                       .arg(minute / 60, 2, 10, QLatin1Char('0'))
                       .arg(minute % 60, 2, 10, QLatin1Char('0')) +
                   "00-lost.replay";
    for (const QString& name : foreign + own) write_text(QDir(store.folder()).filePath(name), "");

    play::Replay game;
    game.header.date = "2026-12-16T20:30:15";
    game.summary.result = play::ReplayResult::computer_won;
    ASSERT_EQ(store.keep(game), std::nullopt);

    // The three oldest are beyond the hundred kept: the won game stays, the two others go.
    QStringList expected = foreign + own;
    expected.removeOne("20200101-000000-lost.replay");
    expected.removeOne("20200101-000000.2-lost.replay");
    expected << "20261216-203015-lost.replay"
             << "20100101-000000-lost.replay";
    QStringList found = everything_in(store.folder());
    found.sort();
    expected.sort();
    EXPECT_EQ(found, expected);

    const QStringList names = store.names();
    ASSERT_EQ(names.size(), 101);
    EXPECT_EQ(names.front(), "20261216-203015-lost.replay");
    EXPECT_EQ(names.back(), "20191231-235959-won.replay");
    // Minute 90, newest first: ".10" after ".2" after the plain name, whatever the letters say.
    EXPECT_EQ(names.mid(8, 3),
              (QStringList{"20200101-013000.10-lost.replay", "20200101-013000.2-lost.replay",
                           "20200101-013000-lost.replay"}));
    for (const QString& name : foreign) EXPECT_FALSE(names.contains(name)) << name.toStdString();
}

// A header whose date is of another shape still gets a name of the program's own, from the time
// the game is kept, so that the keep rule finds it.
TEST(ReplayStore, AHeaderWithoutAUsableDateIsNamedByTheTimeItIsKept) {
    QTemporaryDir dir;
    ReplayStore store(dir.path());
    for (const char* date : {"", "2026-13-40T99:00:00", "yesterday"}) {
        SCOPED_TRACE(date);
        play::Replay game;
        game.header.date = date;
        game.summary.result = play::ReplayResult::stopped;
        ASSERT_EQ(store.keep(game), std::nullopt);
    }
    const QStringList names = store.names();
    ASSERT_EQ(names.size(), 3);
    for (const QString& name : names) {
        const std::optional<DatedName> read = read_dated_name(name, u"");
        ASSERT_TRUE(read) << name.toStdString();
        EXPECT_EQ(read->tail, "-stopped.replay");
        EXPECT_GT(read->date, QDate(2021, 1, 1));
    }
}

}  // namespace
}  // namespace kubrano::frontend
