// SPDX-License-Identifier: GPL-3.0-or-later
// The games played in the game window land in the replays folder beside kubrano.ini: each one
// replays to its own end, demo games are not kept, the folder keeps the last games and every
// won one, and a folder that cannot be written is told once.

#include "main/replay_store.h"

#include <gtest/gtest.h>

#include <QTest>
#include <cstdlib>

#include "game/game_window.h"
#include "main/session.h"
#include "play/replay_check.h"
#include "play/replay_load.h"
#include "program_table.h"
#include "replay_games.h"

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

}  // namespace
}  // namespace kubrano::frontend
