// SPDX-License-Identifier: GPL-3.0-or-later
// The session on its own, without a main window: it starts a game, hears it end, records the
// result once, saves, and a new session reads it all back; the game follows the settings struct.

#include "main/session.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLockFile>
#include <QMessageBox>
#include <QProcess>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "game/game_window.h"
#include "play/game.h"
#include "program_table.h"
#include "support/fields.h"
#include "support/refused_writes.h"

namespace kubrano::frontend {
namespace {

using rules::Side;

struct SessionFolder {
    QTemporaryDir dir;
    QStringList messages;

    explicit SessionFolder(const QString& settings) {
        write_text(dir.filePath("kubrano.ini"), settings);
    }
    SessionHooks hooks() { return test_session_hooks(dir.path(), messages); }
    QByteArray settings_file() const {
        QFile file(dir.filePath("kubrano.ini"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

// The computer's next piece cannot enter: the game clock's next tick ends the game, and the
// player wins with an empty field. (The computer may still search for a place for the blocked
// piece and say it found none.)
void end_with_player_winning(Session& session) {
    testing::set_field(session.game().state().computer(),
                       std::vector<std::string>(22, "#.##########"));
    session.game().Timer1Timer();
}

TEST(Session, RecordsAFinishedGameOnceAndSavesIt) {
    SessionFolder folder("[Main]\nNickname=Ann\n");
    {
        Session session(folder.hooks());
        EXPECT_TRUE(folder.messages.isEmpty()) << folder.messages.join("\n").toStdString();
        EXPECT_TRUE(session.start_allowed());
        EXPECT_EQ(session.entry_name(Side::player), "Ann");
        session.launch_game();
        ASSERT_TRUE(session.game_on());
        EXPECT_TRUE(session.game_window().isVisible());
        EXPECT_EQ(session.record_pending_result(), std::nullopt) << "nothing ended yet";

        end_with_player_winning(session);
        EXPECT_FALSE(session.game_on());
        EXPECT_FALSE(session.game_window().isVisible());
        const std::optional<GameResult> result = session.record_pending_result();
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(result->lines[0], "* Player Ann won! *");
        EXPECT_EQ(result->lines[2], "Total games won:Ann 1, Computer 0");
        EXPECT_EQ(session.record_pending_result(), std::nullopt) << "recorded once";

        session.settings().quick_fall = true;
        ASSERT_TRUE(session.save());
    }
    Session again(folder.hooks());
    EXPECT_EQ(again.winlist().at(1), (scores_rec{"Ann", 4, 1, 1}));
    EXPECT_TRUE(again.settings().quick_fall);
}

TEST(Session, AGameStoppedOrPlayedInTheDemoLeavesTheWinlistAndTheFile) {
    SessionFolder folder("[Main]\nNickname=Ann\nWinlist=Ann;Computer;\n");
    const QByteArray before = folder.settings_file();
    Session session(folder.hooks());
    const Winlist winlist = session.winlist();

    session.launch_game();
    session.stop_game();
    EXPECT_FALSE(session.game_on());
    EXPECT_EQ(session.record_pending_result(), std::nullopt);

    session.set_demo_running(true);
    session.launch_game();
    end_with_player_winning(session);
    EXPECT_EQ(session.record_pending_result(), std::nullopt);
    EXPECT_TRUE(session.save());
    EXPECT_EQ(folder.settings_file(), before);
    // Ending the demo drops its result for good and calls off a start it asked for.
    session.game().request_new_game();
    session.end_demo();
    EXPECT_FALSE(session.demo_running());
    EXPECT_EQ(session.record_pending_result(), std::nullopt);
    session.game().FormActivate();
    EXPECT_FALSE(session.game_on());
    EXPECT_EQ(session.winlist().entries, winlist.entries);
}

// A strength chosen during a game plays from the next one; the result lines name the strength
// the game was played at.
TEST(Session, TheStrengthTakesEffectFromTheNextGame) {
    SessionFolder folder("[Main]\nNickname=Ann\n[Misc]\nstrength=hard\n");
    Session session(folder.hooks());
    EXPECT_EQ(session.settings().strength, u"hard");
    session.launch_game();
    ASSERT_TRUE(session.game_on());
    EXPECT_EQ(session.computer().opponent().strength, computer::Strength::hard);

    session.settings().strength = QStringLiteral("easy");
    EXPECT_EQ(session.computer().opponent().strength, computer::Strength::hard);
    end_with_player_winning(session);
    const std::optional<GameResult> result = session.record_pending_result();
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->lines[2], "Total games won:Ann 1, Computer (Hard) 0");

    session.launch_game();
    ASSERT_TRUE(session.game_on());
    EXPECT_EQ(session.computer().opponent().strength, computer::Strength::easy);
    session.stop_game();
    ASSERT_TRUE(session.save());
    EXPECT_TRUE(folder.settings_file().contains("\nstrength=easy\n"));
}

// Each way the save at close can fail, with the player's answers in turn: the question names the
// file and the system's reason, staying and closing without saving leave the old file whole, and
// trying again once the cause is gone saves the game that was won.
TEST(Session, AFailedSaveAtCloseSaysWhyAndOffersToTryAgainOrToCloseWithoutSaving) {
    const QByteArray stored = "[Main]\nNickname=Ann\nWinlist=Ann;Computer;\n";
    const struct {
        const char* what;
        std::function<std::shared_ptr<void>(const QString& folder)> cause;
        const char* reason;
    } cases[] = {
        {"a folder that refuses writes",
         [](const QString& folder) { return std::make_shared<testing::RefusedWrites>(folder); },
         // Root may write anywhere: the refusal then comes from the size limit.
         geteuid() == 0 ? "File too large." : "Permission denied."},
        {"a full disk", [](const QString&) { return std::make_shared<testing::FileSizeLimit>(8); },
         "File too large."},
        {"a link into a missing folder",
         [](const QString& folder) {
             const QString ini = folder + "/kubrano.ini";
             QFile::remove(ini);
             QFile::link(folder + "/gone/kubrano.ini", ini);
             return std::shared_ptr<void>(nullptr, [ini](void*) {
                 QFile::remove(ini);
                 write_text(ini, "[Main]\nNickname=Ann\nWinlist=Ann;Computer;\n");
             });
         },
         "No such file or directory."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SessionFolder folder(QString::fromLatin1(stored));
        const QString ini = folder.dir.filePath("kubrano.ini");
        std::vector<FailedSave> answers{FailedSave::stay, FailedSave::try_again,
                                        FailedSave::close_without_saving};
        QStringList asked;
        SessionHooks hooks = folder.hooks();
        hooks.ask_after_failed_save = [&](const QString& message) {
            asked << message;
            const FailedSave answer = answers.front();
            answers.erase(answers.begin());
            return answer;
        };
        Session session(std::move(hooks));
        session.winlist().at(1).points = 4;  // a game won during the run
        {
            const std::shared_ptr<void> cause = c.cause(folder.dir.path());
            EXPECT_FALSE(session.save_before_close()) << "the player stays";
            EXPECT_TRUE(session.save_before_close()) << "tried again, then closed unsaved";
        }
        const QString expected =
            QStringLiteral("Unable to write to %1\n%2").arg(ini, QString::fromLatin1(c.reason));
        EXPECT_EQ(asked, (QStringList{expected, expected, expected}));
        EXPECT_EQ(folder.settings_file(), stored);

        // The cause is gone: trying again saves the run.
        answers = {FailedSave::try_again};
        EXPECT_TRUE(session.save_before_close());
        EXPECT_EQ(asked.size(), 3);
        EXPECT_TRUE(folder.settings_file().contains("Points=4;")) << folder.settings_file().data();
        EXPECT_TRUE(folder.messages.isEmpty()) << folder.messages.join("\n").toStdString();
    }
}

// The question the player really sees: the failure's message, and a button for each way on.
TEST(Session, TheFailedSaveQuestionOffersTryAgainCloseWithoutSavingAndCancel) {
    SessionFolder folder("[Main]\nNickname=Ann\n");
    SessionHooks hooks = folder.hooks();
    hooks.show_message = nullptr;  // real boxes
    Session session(std::move(hooks));
    const QString ini = folder.dir.filePath("kubrano.ini");
    ASSERT_TRUE(QFile::rename(ini, folder.dir.filePath("kept.ini")));
    ASSERT_TRUE(QFile::link(folder.dir.filePath("gone/kubrano.ini"), ini));

    QStringList seen;
    // Each press answers the next question that opens.
    const auto answer_with = [&](const QString& button, std::function<void()> first = {}) {
        QTimer::singleShot(0, [&seen, button, first] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr) return;
            seen << box->text();
            QStringList buttons;
            QAbstractButton* chosen = nullptr;
            for (QAbstractButton* b : box->buttons()) {
                buttons << b->text().remove(u'&');
                if (b->text().remove(u'&') == button) chosen = b;
            }
            buttons.sort();
            seen << buttons.join(u',');
            if (first) first();
            if (chosen != nullptr) chosen->click();
        });
    };
    const QString expected =
        QStringLiteral("Unable to write to %1\nNo such file or directory.").arg(ini);
    answer_with(QStringLiteral("Cancel"));
    EXPECT_FALSE(session.save_before_close());
    EXPECT_EQ(seen,
              (QStringList{expected, QStringLiteral("Cancel,Close without saving,Try again")}));

    seen.clear();
    answer_with(QStringLiteral("Close without saving"));
    EXPECT_TRUE(session.save_before_close());
    EXPECT_EQ(seen.size(), 2);
    EXPECT_TRUE(QFileInfo(ini).isSymLink());

    // Tried again once the link is gone: saved.
    seen.clear();
    answer_with(QStringLiteral("Try again"), [&ini] { QFile::remove(ini); });
    EXPECT_TRUE(session.save_before_close());
    EXPECT_EQ(seen.size(), 2);
    EXPECT_TRUE(folder.settings_file().contains("Nickname=Ann"));
}

// Told to stop, the program asks nothing: the reason goes to standard error, the program may
// end, and the old file stays whole.
TEST(Session, AFailedSaveAfterAStopSignalIsWrittenToStandardErrorAndEnds) {
    const QByteArray stored = "[Main]\nNickname=Ann\n";
    SessionFolder folder(QString::fromLatin1(stored));
    bool stopping = false;
    SessionHooks hooks = folder.hooks();
    hooks.ask_after_failed_save = [](const QString&) {
        ADD_FAILURE() << "asked after a stop signal";
        return FailedSave::stay;
    };
    hooks.stopping = [&stopping] { return stopping; };
    Session session(std::move(hooks));
    session.settings().quick_fall = true;
    stopping = true;
    ::testing::internal::CaptureStderr();
    session.show_message(QStringLiteral("error, no move found"));
    const std::string told = ::testing::internal::GetCapturedStderr();
    // Standard error is caught in a file here, so the save fails without a size limit.
    const QString ini = folder.dir.filePath("kubrano.ini");
    ASSERT_TRUE(QFile::rename(ini, folder.dir.filePath("kept.ini")));
    ASSERT_TRUE(QFile::link(folder.dir.filePath("gone/kubrano.ini"), ini));
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(session.save_before_close());
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(told, "kubrano: error, no move found\n");
    EXPECT_EQ(said, "kubrano: Unable to write to " + ini.toStdString() +
                        "\nNo such file or directory.\n");
    EXPECT_EQ(QFileInfo(ini).symLinkTarget(), folder.dir.filePath("gone/kubrano.ini"));
    QFile kept(folder.dir.filePath("kept.ini"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), stored);
    EXPECT_TRUE(folder.messages.isEmpty()) << "no box once told to stop";
}

// A second copy on the folder is told at start; a lock left by a copy that no longer runs is
// taken over without a word.
TEST(Session, ASecondCopyOnTheFolderIsToldAndALeftoverLockIsTakenOver) {
    SessionFolder folder("[Main]\nNickname=Ann\n");
    const QString ini = folder.dir.filePath("kubrano.ini");
    const QString lock = ini + ".lock";
    {
        const Session first(folder.hooks());
        EXPECT_TRUE(folder.messages.isEmpty());
        const Session second(folder.hooks());
        EXPECT_EQ(folder.messages,
                  QStringList{
                      QStringLiteral("Another copy of Kubrano (process %1) is using %2. Whichever "
                                     "closes last, the games recorded by both are kept in it.")
                          .arg(QCoreApplication::applicationPid())
                          .arg(ini)});
    }
    EXPECT_FALSE(QFile::exists(lock)) << "the lock goes with the copy";

    // The lock of a copy that was killed: written as a lock of this program, by a process that
    // has ended since.
    QByteArray held;
    {
        QLockFile model(folder.dir.filePath("model.lock"));
        ASSERT_TRUE(model.tryLock(0));
        QFile file(folder.dir.filePath("model.lock"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        held = file.readAll();
    }
    QProcess gone;
    gone.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(gone.waitForStarted());
    const qint64 dead = gone.processId();
    gone.kill();
    gone.waitForFinished();
    held = QByteArray::number(dead) + held.mid(held.indexOf('\n'));
    write_text(lock, QString::fromLatin1(held));
    folder.messages.clear();
    const Session after_a_crash(folder.hooks());
    EXPECT_TRUE(folder.messages.isEmpty()) << folder.messages.join("\n").toStdString();
    QFile taken(lock);
    ASSERT_TRUE(taken.open(QIODevice::ReadOnly));
    EXPECT_TRUE(
        taken.readAll().startsWith(QByteArray::number(QCoreApplication::applicationPid()) + '\n'));
}

// Two copies of the game on one folder, each a process of its own, each win a game and then
// close, in either order: the file keeps both games, and a value only one of them changed.
TEST(Session, TwoCopiesOnOneFolderKeepBothGamesWhicheverClosesFirst) {
    const auto start_copy = [](QProcess& copy, const SessionFolder& folder, const char* name) {
        copy.start(QStringLiteral(KUBRANO_ONE_COPY), {folder.dir.path(), QString::fromUtf8(name)});
        ASSERT_TRUE(copy.waitForStarted());
        ASSERT_TRUE(copy.waitForReadyRead(60000)) << name;
        EXPECT_EQ(copy.readAllStandardOutput(), "ready\n") << name;
    };
    const auto close_copy = [](QProcess& copy) {
        copy.write("close\n");
        copy.closeWriteChannel();
        ASSERT_TRUE(copy.waitForFinished(60000));
        EXPECT_EQ(copy.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(copy.exitCode(), 0) << copy.readAllStandardError().toStdString();
    };
    for (const bool ann_closes_first : {true, false}) {
        SCOPED_TRACE(ann_closes_first ? "Ann closes first" : "Bob closes first");
        SessionFolder folder(
            "[Main]\nNickname=Ann\nWinlist=Computer;Ann;Bob;\nPoints=9;5;2;\nTotalg=4;3;1;\n");
        QProcess ann;
        QProcess bob;
        start_copy(ann, folder, "Ann");
        start_copy(bob, folder, "Bob");
        close_copy(ann_closes_first ? ann : bob);
        close_copy(ann_closes_first ? bob : ann);

        Session after(folder.hooks());
        const Winlist& winlist = after.winlist();
        const auto points_and_games = [&winlist](std::string_view name) {
            const scores_rec& entry = winlist.at(find_entry(winlist, name));
            return std::tuple{entry.name, entry.points, entry.totalg};
        };
        EXPECT_EQ(points_and_games("Ann"), std::tuple("Ann", 9, 4));
        EXPECT_EQ(points_and_games("Bob"), std::tuple("Bob", 6, 2));
        EXPECT_EQ(points_and_games("Computer"), std::tuple("Computer", 9, 4));
        // Only Bob's copy changed the nickname: it stays changed whichever closes last.
        EXPECT_EQ(after.settings().nickname, u"Bob");
    }
}

// The program started in a folder whose name is not valid UTF-8 finds its settings there, as it
// finds its working folder, and saves the game it recorded back into the same file.
TEST(Session, AWorkingFolderNamedInLatin1KeepsItsSettingsAndTheGame) {
    const QTemporaryDir parent;
    const std::string folder = QFile::encodeName(parent.path()).toStdString() + "/Fran\xe7ois\xff";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    const std::string ini = folder + "/kubrano.ini";
    {
        std::ofstream(ini, std::ios::binary) << "[Main]\nNickname=Ann\nWinlist=Computer;Ann;\n"
                                                "Points=9;5;\nTotalg=4;3;\n[Misc]\nqfall=on\n";
    }
    const std::string command =
        "cd '" + folder + "' && exec '" KUBRANO_ONE_COPY "' . Ann </dev/null >/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(ini, std::ios::binary);
    const std::string saved{std::istreambuf_iterator<char>(in), {}};
    EXPECT_NE(saved.find("Winlist=Computer;Ann;"), std::string::npos) << saved;
    EXPECT_NE(saved.find("Points=9;9;"), std::string::npos) << saved;
    EXPECT_NE(saved.find("Totalg=4;4;"), std::string::npos) << saved;
    EXPECT_NE(saved.find("qfall=on"), std::string::npos) << saved;
    std::vector<std::string> beside;
    for (const auto& entry :
         std::filesystem::directory_iterator(QFile::encodeName(parent.path()).toStdString()))
        beside.push_back(entry.path().native());
    EXPECT_EQ(beside, std::vector<std::string>{folder}) << "nothing beside the folder";
    // The toolkit cannot name it to remove it.
    std::filesystem::remove_all(folder);
}

TEST(Session, TheGameFollowsTheSettingsStruct) {
    SessionFolder folder("[Main]\nNickname=Ann\n");
    write_wave(folder.dir.filePath("start.wav"));
    write_text(folder.dir.filePath("sounds.zth"), "[Sounds]\ngame_start=start.wav\n");
    Session session(folder.hooks());
    session.load_theme(folder.dir.filePath("sounds.zth"));
    EXPECT_EQ(session.settings().theme, folder.dir.filePath("sounds.zth"));
    struct Case {
        bool quick_fall;
        bool sound_effects;
        int entry_interval_ms;
        std::size_t sounds_started;
    };
    const Case cases[] = {{false, true, 1000, 1}, {true, false, 1, 0}};
    for (const Case& c : cases) {
        const std::size_t sounding = session.sound_device().sounding().size();
        session.settings().quick_fall = c.quick_fall;
        session.settings().sound_effects = c.sound_effects;
        session.launch_game();
        EXPECT_EQ(session.game_window().timer3().interval(), c.entry_interval_ms);
        EXPECT_EQ(session.sound_device().sounding().size() - sounding, c.sounds_started);
        session.stop_game();
    }
    // An empty MIDI setting skips every music step.
    EXPECT_FALSE(session.music_chosen());
    session.settings().midi_file = QStringLiteral("tune.mid");
    EXPECT_TRUE(session.music_chosen());
}

}  // namespace
}  // namespace kubrano::frontend
