// SPDX-License-Identifier: GPL-3.0-or-later
// The session on its own, without a main window: it starts a game, hears it end, records the
// result once, saves, and a new session reads it all back; the game follows the settings struct.

#include "main/session.h"

#include <gtest/gtest.h>

#include "game/game_window.h"
#include "play/game.h"
#include "program_table.h"
#include "support/fields.h"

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
    EXPECT_EQ(session.game().opponent().strength, computer::Strength::hard);

    session.settings().strength = QStringLiteral("easy");
    EXPECT_EQ(session.game().opponent().strength, computer::Strength::hard);
    end_with_player_winning(session);
    const std::optional<GameResult> result = session.record_pending_result();
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->lines[2], "Total games won:Ann 1, Computer (Hard) 0");

    session.launch_game();
    ASSERT_TRUE(session.game_on());
    EXPECT_EQ(session.game().opponent().strength, computer::Strength::easy);
    session.stop_game();
    ASSERT_TRUE(session.save());
    EXPECT_TRUE(folder.settings_file().contains("\nstrength=easy\n"));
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
