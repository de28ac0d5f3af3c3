// SPDX-License-Identifier: GPL-3.0-or-later
// What the program remembers between runs: every first-start value, the reading order's
// consequences, the today counters across days, and a save that never loses the file.

#include "main/settings_store.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <tuple>

#include "main/dated_names.h"
#include "platform/ini_file.h"
#include "support/refused_writes.h"

namespace kubrano::frontend {
namespace {

using play::KeySlot;

class SettingsStoreTest : public ::testing::Test {
  protected:
    SettingsStore make_store() {
        return SettingsStore(dir_.path(), {[this] { return today_; },
                                           [this](const QString& theme) { themes_read_ << theme; },
                                           [this](const QString& text) { messages_ << text; }});
    }
    QString ini_path() const { return dir_.filePath(QStringLiteral("kubrano.ini")); }
    void write_ini(const QByteArray& bytes) {
        QFile file(ini_path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray ini_contents() const {
        QFile file(ini_path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    RestoredSettings restore(SettingsStore& store) {
        return store.restore(controls_, winlist_, bindings_);
    }

    QTemporaryDir dir_;
    QString today_ = QStringLiteral("16/12/2026");
    QStringList themes_read_;
    QStringList messages_;
    Settings controls_;
    Winlist winlist_;
    play::KeyBindings bindings_;
};

// A file as players and older versions leave it: CRLF, comments, a section of its own.
const QByteArray hand_written =
    "; my settings\r\n"
    "[Main]\r\n"
    "Date=15/12/2026\r\n"
    "theme=/themes/night.zth\r\n"
    "Nickname=Anna\r\n"
    "Winlist=Computer;Anna;Bert;;;;;;;;\r\n"
    "Points=12;9;4;0;0;0;0;0;0;0;\r\n"
    "Totalg=5;4;2;0;0;0;0;0;0;0;\r\n"
    "Todayg=2;1;1;0;0;0;0;0;0;0;\r\n"
    "[Sound]\r\n"
    "Midifile=/music/old.mid\r\n"
    "onoff=On\r\n"
    "[Keys]\r\n"
    "1=F10\r\n"
    "2=End\r\n"
    "3=Alt\r\n"
    "4=a\r\n"
    "5=Numpad6\r\n"
    "7=F12\r\n"
    "8=F11\r\n"
    "[Misc]\r\n"
    "qfall=on\r\n"
    "scale=2\r\n"
    "[Gamepad]\r\n"
    "a=drop\r\n"
    "Start=none\r\n"
    "a=pause\r\n"
    "[Window]\r\n"
    "left=100 ; placed by hand\r\n";

TEST_F(SettingsStoreTest, NoFileGivesTheFirstStartAndIsCreatedAtClose) {
    SettingsStore store = make_store();
    const RestoredSettings restored = restore(store);

    EXPECT_EQ(controls_.key_texts[KeySlot::rotate_right], u"Control");
    EXPECT_EQ(controls_.key_texts[KeySlot::rotate_left], u"Up");
    EXPECT_EQ(controls_.key_texts[KeySlot::speed_up], u"Down");
    EXPECT_EQ(controls_.key_texts[KeySlot::drop], u"Space");
    EXPECT_EQ(controls_.key_texts[KeySlot::move_left], u"Left");
    EXPECT_EQ(controls_.key_texts[KeySlot::move_right], u"Right");
    EXPECT_EQ(controls_.key_texts[KeySlot::pause], u"P");
    // Slot 7 shares the move-right key only after a reading from the file.
    EXPECT_EQ(bindings_.codes, (std::array<play::KeyCode, 8>{38, 17, 40, 32, 37, 39, 0, 80}));
    EXPECT_TRUE(controls_.sound_effects);
    EXPECT_FALSE(controls_.quick_fall);
    EXPECT_EQ(winlist_.at(1).name, "");
    EXPECT_EQ(winlist_.at(2).name, "Computer");
    EXPECT_EQ(winlist_.player_entry, 1);
    EXPECT_EQ(winlist_.computer_entry, 2);
    const QString default_theme = dir_.filePath(QStringLiteral("default.zth"));
    EXPECT_EQ(controls_.theme, default_theme);
    EXPECT_EQ(themes_read_, QStringList{default_theme});
    EXPECT_EQ(store.start_date(), today_);
    EXPECT_FALSE(restored.enable_start);
    EXPECT_TRUE(restored.nickname_choices.isEmpty());
    EXPECT_TRUE(messages_.isEmpty());

    ASSERT_TRUE(store.save(controls_, winlist_));
    EXPECT_EQ(QString::fromUtf8(ini_contents()), QStringLiteral("[Main]\n"
                                                                "Date=16/12/2026\n"
                                                                "theme=%1\n"
                                                                "Nickname=\n"
                                                                "Winlist=;Computer;;;;;;;;;\n"
                                                                "Points=0;0;0;0;0;0;0;0;0;0;\n"
                                                                "Totalg=0;0;0;0;0;0;0;0;0;0;\n"
                                                                "Todayg=0;0;0;0;0;0;0;0;0;0;\n"
                                                                "\n"
                                                                "[Sound]\n"
                                                                "Midifile=\n"
                                                                "onoff=on\n"
                                                                "effects_volume=100\n"
                                                                "music_volume=100\n"
                                                                "\n"
                                                                "[Keys]\n"
                                                                "1=Up\n"
                                                                "2=Down\n"
                                                                "3=Space\n"
                                                                "4=Left\n"
                                                                "5=Right\n"
                                                                "7=P\n"
                                                                "8=Control\n"
                                                                "\n"
                                                                "[Misc]\n"
                                                                "qfall=off\n"
                                                                "strength=normal\n"
                                                                "ghost=off\n"
                                                                "key_repeat=off\n"
                                                                "repeat_delay=170\n"
                                                                "repeat_rate=50\n"
                                                                "flash=off\n")
                                                     .arg(default_theme));
}

TEST_F(SettingsStoreTest, ReadsAHandWrittenFileFromAnEarlierDay) {
    write_ini(hand_written);
    SettingsStore store = make_store();
    const RestoredSettings restored = restore(store);

    EXPECT_EQ(controls_.theme, u"/themes/night.zth");
    EXPECT_EQ(themes_read_, QStringList{QStringLiteral("/themes/night.zth")});
    EXPECT_EQ(controls_.nickname, u"Anna");
    EXPECT_EQ(controls_.key_texts[KeySlot::rotate_left], u"F10");
    EXPECT_EQ(controls_.key_texts[KeySlot::rotate_right], u"F11");
    EXPECT_EQ(bindings_.codes, (std::array<play::KeyCode, 8>{121, 122, 35, 18, 65, 102, 102, 123}));
    EXPECT_FALSE(controls_.sound_effects);  // "On" is not "on"
    EXPECT_TRUE(controls_.quick_fall);
    EXPECT_EQ(winlist_.player_entry, 2);
    EXPECT_EQ(winlist_.computer_entry, 1);
    EXPECT_EQ(winlist_.at(1), (scores_rec{"Computer", 12, 5, 0}));  // a new day: today is 0
    EXPECT_EQ(winlist_.at(2), (scores_rec{"Anna", 9, 4, 0}));
    EXPECT_EQ(winlist_.at(3), (scores_rec{"Bert", 4, 2, 0}));
    EXPECT_EQ(store.start_date(), today_);
    EXPECT_TRUE(restored.enable_start);
    EXPECT_EQ(restored.nickname_choices,
              (QStringList{QStringLiteral("Anna"), QStringLiteral("Bert")}));
    // The gamepad's buttons as written, the first of a repeated one; the section, the scale
    // and everything else the program does not show go back into the file unchanged.
    const std::vector<std::pair<QString, QString>> gamepad{{"a", "drop"}, {"Start", "none"}};
    EXPECT_EQ(restored.gamepad, gamepad);
    EXPECT_EQ(messages_, QStringList{QStringLiteral("%1 names some keys more than once, and only "
                                                    "the first of each counts:\n\"a\" under "
                                                    "[Gamepad] again in line 27; the one in line "
                                                    "25 is used.")
                                         .arg(ini_path())});

    winlist_.at(2).todayg = 1;
    controls_.midi_file = QStringLiteral("/music/new.mid");
    ASSERT_TRUE(store.save(controls_, winlist_));
    QByteArray expected = hand_written;
    expected.replace("Date=15/12/2026", "Date=16/12/2026")
        .replace("Todayg=2;1;1;", "Todayg=0;1;0;")
        .replace("onoff=On", "onoff=off\r\neffects_volume=100\r\nmusic_volume=100")
        .replace("Midifile=/music/old.mid", "Midifile=/music/new.mid")
        .replace("scale=2",
                 "scale=2\r\nstrength=normal\r\nghost=off\r\nkey_repeat=off\r\n"
                 "repeat_delay=170\r\nrepeat_rate=50\r\nflash=off");
    EXPECT_EQ(ini_contents(), expected);
}

// A lone CR once joined two lines: the nickname swallowed the winlist, and the save wrote the
// names run together. Each line keeps the end it had.
TEST_F(SettingsStoreTest, ALoneCrEndsALineAndEveryLineKeepsItsOwnEndThroughASave) {
    QByteArray lf = hand_written;
    lf.replace("\r\n", "\n");
    QByteArray cr = hand_written;
    cr.replace("\r\n", "\r");
    const struct {
        const char* what;
        QByteArray file;
    } cases[] = {
        {"CR LF, a lone CR after the nickname",
         QByteArray(hand_written).replace("Nickname=Anna\r\n", "Nickname=Anna\r")},
        {"LF, a lone CR after the nickname",
         QByteArray(lf).replace("Nickname=Anna\n", "Nickname=Anna\r")},
        {"CR alone, as old Macs wrote", cr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write_ini(c.file);
        controls_ = {};
        winlist_ = {};
        SettingsStore store = make_store();
        restore(store);
        EXPECT_EQ(controls_.nickname, u"Anna");
        EXPECT_EQ(winlist_.player_entry, 2);
        EXPECT_EQ(winlist_.at(1), (scores_rec{"Computer", 12, 5, 0}));
        EXPECT_EQ(winlist_.at(2), (scores_rec{"Anna", 9, 4, 0}));
        EXPECT_EQ(winlist_.at(3), (scores_rec{"Bert", 4, 2, 0}));

        winlist_.at(2).points = 11;  // a game won
        controls_.midi_file = QStringLiteral("/music/old.mid");
        ASSERT_TRUE(store.save(controls_, winlist_));
        // Keys the file lacked end their lines as its first line does.
        const QByteArray end =
            c.file.startsWith("; my settings\r\n") ? "\r\n" : c.file.sliced(13, 1);
        QByteArray expected = c.file;
        expected.replace("Date=15/12/2026", "Date=16/12/2026")
            .replace("Points=12;9;4;", "Points=12;11;4;")
            .replace("Todayg=2;1;1;", "Todayg=0;0;0;")
            .replace("onoff=On" + end,
                     "onoff=off" + end + "effects_volume=100" + end + "music_volume=100" + end)
            .replace("scale=2" + end, "scale=2" + end + "strength=normal" + end + "ghost=off" +
                                          end + "key_repeat=off" + end + "repeat_delay=170" + end +
                                          "repeat_rate=50" + end + "flash=off" + end);
        EXPECT_EQ(ini_contents(), expected);
    }
}

// One Latin-1 name in the winlist once turned the whole line into Latin-1: the player's UTF-8
// name no longer matched the nickname, and the player got a new, empty entry.
TEST_F(SettingsStoreTest, AUtf8NameStaysItselfBesideALatin1OneThroughASave) {
    const QByteArray file =
        "[Main]\nDate=16/12/2026\nNickname=Zo\xc3\xab\n"
        "Winlist=Computer;Zo\xc3\xab;J\xfcrgen;;;;;;;;\n"
        "Points=12;9;4;0;0;0;0;0;0;0;\n";
    write_ini(file);
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        winlist_ = {};
        SettingsStore store = make_store();
        const RestoredSettings restored = restore(store);
        EXPECT_EQ(winlist_.player_entry, 2);
        EXPECT_EQ(winlist_.at(2), (scores_rec{"Zo\u00eb", 9 + run - 1, 0, 0}));
        EXPECT_EQ(winlist_.at(3).name, "J\u00fcrgen");
        EXPECT_EQ(winlist_.at(4).name, "");
        EXPECT_EQ(restored.nickname_choices,
                  (QStringList{QStringLiteral("Zo\u00eb"), QStringLiteral("J\u00fcrgen")}));
        winlist_.at(2).points += 1;
        ASSERT_TRUE(store.save(controls_, winlist_));
        // The winlist did not change: its line stays as it was written, byte for byte.
        EXPECT_TRUE(ini_contents().contains("\nWinlist=Computer;Zo\xc3\xab;J\xfcrgen;;;;;;;;\n"));
    }
}

// A player who appends "[Misc]" with a key of their own finds it read, by the settings as by the
// scale, and the save leaves each key in the part where it stands.
TEST_F(SettingsStoreTest, ARepeatedSectionIsReadAsOneAndSavedInPlace) {
    write_ini("[Main]\nNickname=Anna\n[Misc]\nscale=2\n[Keys]\n1=Up\n[Misc]\nqfall=on\n");
    SettingsStore store = make_store();
    restore(store);
    EXPECT_TRUE(controls_.quick_fall);
    EXPECT_EQ(controls_.scale, QStringLiteral("2"));
    ASSERT_TRUE(store.save(controls_, winlist_));
    const QByteArray saved = ini_contents();
    // A key the file lacked joins the first part.
    EXPECT_TRUE(
        saved.contains("\n[Misc]\nscale=2\nstrength=normal\nghost=off\nkey_repeat=off\n"
                       "repeat_delay=170\nrepeat_rate=50\nflash=off\n[Keys]\n"))
        << saved.toStdString();
    EXPECT_TRUE(saved.contains("\n[Misc]\nqfall=on\n")) << saved.toStdString();
    EXPECT_EQ(saved.count("qfall"), 1);
    EXPECT_EQ(saved.count("scale"), 1);
}

TEST_F(SettingsStoreTest, TheMidiFileIsWrittenButNotReadBack) {
    write_ini(hand_written);
    SettingsStore store = make_store();
    restore(store);
    // The theme read at start-up fills the MIDI field, not the file.
    EXPECT_TRUE(controls_.midi_file.isEmpty());
    controls_.midi_file = QStringLiteral("/music/chosen.mid");
    ASSERT_TRUE(store.save(controls_, winlist_));
    EXPECT_TRUE(ini_contents().contains("Midifile=/music/chosen.mid\r\n"));
}

TEST_F(SettingsStoreTest, TodayCountersLiveForOneDay) {
    write_ini(
        "[Main]\nDate=16/12/2026\nNickname=Anna\nWinlist=Anna;Computer;\n"
        "Todayg=3;2;\n");
    {
        SettingsStore store = make_store();
        restore(store);
        EXPECT_EQ(winlist_.at(1).todayg, 3);  // the same day: kept
        EXPECT_EQ(winlist_.at(2).todayg, 2);
        winlist_.at(1).todayg = 4;  // a win after midnight still counts during the run
        today_ = QStringLiteral("17/12/2026");
        ASSERT_TRUE(store.save(controls_, winlist_));
    }
    EXPECT_TRUE(ini_contents().contains("\nTodayg=\n"));
    EXPECT_TRUE(ini_contents().contains("\nDate=17/12/2026\n"));

    winlist_ = {};
    SettingsStore next = make_store();
    restore(next);
    EXPECT_EQ(winlist_.at(1).todayg, 0);
    EXPECT_EQ(winlist_.at(1).points, 0);
}

TEST_F(SettingsStoreTest, AnEmptyWinlistNamesTheNicknameAndTheComputer) {
    write_ini("[Main]\nNickname=Anna\nWinlist=\n[Keys]\n5=Right\n");
    SettingsStore store = make_store();
    restore(store);
    EXPECT_EQ(winlist_.at(1).name, "Anna");
    EXPECT_EQ(winlist_.at(2).name, "Computer");
    EXPECT_EQ(winlist_.player_entry, 1);
    EXPECT_EQ(winlist_.computer_entry, 2);
    EXPECT_EQ(bindings_[KeySlot::move_right], 39);
    EXPECT_EQ(bindings_[KeySlot::no_action], 39);
    EXPECT_EQ(bindings_[KeySlot::drop], 0);  // a missing key leaves that action without a key
    EXPECT_TRUE(themes_read_.isEmpty());     // no theme stored: none read
}

TEST_F(SettingsStoreTest, SwitchesAreOnlyForExactlyOn) {
    const std::pair<const char*, bool> cases[] = {{"on", true},   {"On", false}, {"ON", false},
                                                  {"off", false}, {"", false},   {"\"on\"", true}};
    for (const auto& [value, ticked] : cases) {
        SCOPED_TRACE(value);
        write_ini(QByteArray("[Sound]\nonoff=") + value + "\n[Misc]\nqfall=" + value + "\n");
        SettingsStore store = make_store();
        restore(store);
        EXPECT_EQ(controls_.sound_effects, ticked);
        EXPECT_EQ(controls_.quick_fall, ticked);
    }
}

// The computer's strength under [Misc]: Normal when the file does not say, any case of the four
// words, and a word the game does not know is told and plays Normal. The save writes what was
// read, and the keys beside it stay.
TEST_F(SettingsStoreTest, TheStrengthIsReadCheckedAndWrittenBack) {
    struct Case {
        const char* stored;  // nullptr for no key at all
        const char* read;    // as the file writes it
        bool told;
    };
    const Case cases[] = {
        {nullptr, "normal", false},  {"", "normal", false},     {"easy", "easy", false},
        {"normal", "normal", false}, {"Hard", "hard", false},   {" master ", "master", false},
        {"expert", "normal", true},  {"hard2", "normal", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "no key");
        QByteArray misc = "[Misc]\nqfall=on\n";
        if (c.stored) misc += QByteArray("strength=") + c.stored + "\n";
        write_ini("[Main]\nNickname=Anna\n" + misc + "scale=2\n[Keys]\n8=Control\n");
        messages_.clear();
        controls_ = Settings();
        controls_.strength = QStringLiteral("hard");  // left from an earlier run: replaced
        SettingsStore store = make_store();
        restore(store);
        EXPECT_EQ(controls_.strength, c.read);
        EXPECT_EQ(messages_.size(), c.told ? 1 : 0) << messages_.join("\n").toStdString();
        EXPECT_TRUE(controls_.quick_fall) << "the reading goes on";
        EXPECT_EQ(controls_.key_texts[KeySlot::rotate_right], u"Control");

        ASSERT_TRUE(store.save(controls_, winlist_));
        platform::IniFile saved(ini_path());
        ASSERT_TRUE(saved.load());
        EXPECT_EQ(saved.value(u"Misc", u"strength"), c.read);
        EXPECT_EQ(saved.value(u"Misc", u"scale"), u"2");
    }
}

TEST_F(SettingsStoreTest, AnUnknownStrengthIsToldWithTheWordsThatWork) {
    write_ini("[Misc]\nstrength=expert\n");
    SettingsStore store = make_store();
    restore(store);
    EXPECT_EQ(messages_, QStringList{QStringLiteral("The computer strength (strength) \"expert\" "
                                                    "under [Misc] in %1 is not one of easy, "
                                                    "normal, hard or master; normal is used.")
                                         .arg(ini_path())});
}

// The volumes of the "More settings..." dialog under [Sound]: full when the file does not say,
// a value that cannot be used is told and replaced by full volume, and the save writes what
// was read next to the keys the program does not know.
TEST_F(SettingsStoreTest, VolumesAreReadCheckedAndWrittenBack) {
    const struct {
        const char* effects;  // the stored text; nullptr for no key at all
        const char* music;
        int effects_read;
        int music_read;
        int problems;
    } cases[] = {
        {nullptr, nullptr, 100, 100, 0}, {"0", "57", 0, 57, 0},      {"100", "0", 100, 0, 0},
        {"101", "-1", 100, 100, 2},      {"loud", "57", 100, 57, 1}, {"", " 30 ", 100, 30, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << (c.effects ? c.effects : "none") << ", " << (c.music ? c.music : "none"));
        QByteArray sound = "[Sound]\nonoff=on\nbalance=left\n";
        if (c.effects) sound += QByteArray("effects_volume=") + c.effects + "\n";
        if (c.music) sound += QByteArray("music_volume=") + c.music + "\n";
        write_ini("[Main]\nNickname=Anna\n" + sound + "[Misc]\nqfall=on\n");
        messages_.clear();
        controls_ = Settings();
        SettingsStore store = make_store();
        restore(store);
        EXPECT_EQ(controls_.effects_volume, c.effects_read);
        EXPECT_EQ(controls_.music_volume, c.music_read);
        EXPECT_TRUE(controls_.quick_fall) << "the reading goes on";
        ASSERT_EQ(messages_.size(), c.problems ? 1 : 0) << messages_.join("\n").toStdString();
        if (c.problems) {
            EXPECT_EQ(messages_[0].count(u'\n') + 1, c.problems);
        }

        ASSERT_TRUE(store.save(controls_, winlist_));
        platform::IniFile saved(ini_path());
        ASSERT_TRUE(saved.load());
        EXPECT_EQ(saved.value(u"Sound", u"effects_volume"), QString::number(c.effects_read));
        EXPECT_EQ(saved.value(u"Sound", u"music_volume"), QString::number(c.music_read));
        EXPECT_EQ(saved.value(u"Sound", u"balance"), u"left");
    }
}

TEST_F(SettingsStoreTest, AVolumeThatCannotBeUsedIsToldWithWhatIsUsedInstead) {
    write_ini("[Sound]\nmusic_volume=loud\neffects_volume=101\n");
    SettingsStore store = make_store();
    restore(store);
    EXPECT_EQ(
        messages_,
        QStringList{QStringLiteral("The effects volume (effects_volume) \"101\" under [Sound] "
                                   "in %1 is not a whole number from 0 to 100; 100 is used.\n"
                                   "The music volume (music_volume) \"loud\" under [Sound] in "
                                   "%1 is not a whole number from 0 to 100; 100 is used.")
                        .arg(ini_path())});
}

// A hand-edited nickname is read as if typed: with ";" it would become two winlist entries at
// the next start; with a line break, or cut by the box, it would no longer find its own entry.
TEST_F(SettingsStoreTest, AHandWrittenNicknameIsTidiedAsTheBoxWouldTidyIt) {
    for (const auto& [written, read] :
         {std::pair<QByteArray, QString>{"An;na", "Anna"},
          {"An\tna", "An na"},
          // A CR alone ends the line, as LF and CR LF do.
          {"An\rna", "An"},
          {QByteArray(100, 'z'), QString(max_nickname_length, u'z')}}) {
        write_ini("[Main]\nNickname=" + written + "\n");
        SettingsStore store = make_store();
        winlist_ = Winlist();
        restore(store);
        EXPECT_EQ(controls_.nickname, read);
        EXPECT_EQ(QString::fromStdString(winlist_.at(1).name), read);
        ASSERT_TRUE(store.save(controls_, winlist_));

        SettingsStore again = make_store();
        winlist_ = Winlist();
        restore(again);
        EXPECT_EQ(winlist_.player_entry, 1);
        EXPECT_EQ(QString::fromStdString(winlist_.at(1).name), read);
        EXPECT_EQ(winlist_.at(2).name, "Computer");
    }
}

// The reading goes on after a bad number, so that the save at close cannot overwrite the
// values after it with defaults.
TEST_F(SettingsStoreTest, ABadNumberIsReportedAndTheReadingGoesOn) {
    write_ini(
        "[Main]\nDate=16/12/2026\ntheme=/t.zth\nWinlist=Anna;Computer;\n"
        "Points=7;lots;\nTotalg=3;2;\nTodayg=1;1;\n[Misc]\nqfall=on\n");
    SettingsStore store = make_store();
    restore(store);
    EXPECT_EQ(messages_, QStringList{QStringLiteral("'lots' is not a valid integer value")});
    EXPECT_EQ(winlist_.at(1), (scores_rec{"Anna", 7, 3, 1}));
    EXPECT_EQ(winlist_.at(2), (scores_rec{"Computer", 0, 2, 1}));
    EXPECT_TRUE(controls_.quick_fall);
    EXPECT_EQ(themes_read_, QStringList{QStringLiteral("/t.zth")});
}

TEST_F(SettingsStoreTest, ARefusedSaveTellsThePlayerAndKeepsTheOldFile) {
    write_ini(hand_written);
    SettingsStore store = make_store();
    restore(store);
    messages_.clear();  // the repeated gamepad button, told at the start
    controls_.nickname = QStringLiteral("Bert");
    {
        const testing::RefusedWrites refused(dir_.path());
        const platform::Result<> saved = store.save(controls_, winlist_);
        EXPECT_FALSE(saved);
        // The first line as it always was, then the system's reason.
        EXPECT_TRUE(
            saved.message().starts_with("Unable to write to " + ini_path().toStdString() + "\n"))
            << saved.message();
        EXPECT_GT(saved.message().size(), ini_path().size() + 20) << saved.message();
    }
    EXPECT_TRUE(messages_.isEmpty()) << "the caller tells the player";
    EXPECT_EQ(ini_contents(), hand_written);
    // Closing may be tried again, and then succeeds.
    EXPECT_TRUE(store.save(controls_, winlist_));
    EXPECT_TRUE(ini_contents().contains("Nickname=Bert\r\n"));
}

TEST_F(SettingsStoreTest, AFolderInPlaceOfTheFileStartsFreshAndCannotBeSaved) {
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("kubrano.ini")));
    SettingsStore store = make_store();
    restore(store);
    EXPECT_EQ(winlist_.at(2).name, "Computer");
    EXPECT_EQ(controls_.key_texts[KeySlot::pause], u"P");
    const QString unreadable =
        QStringLiteral("Unable to read the settings file \"%1\": it is a folder.").arg(ini_path());
    EXPECT_EQ(messages_, QStringList{unreadable});
    EXPECT_EQ(
        store.save(controls_, winlist_).message(),
        QStringLiteral("Unable to write to %1\n%2").arg(ini_path(), unreadable).toStdString());
}

std::set<std::string> names_in(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().native());
    return names;
}

std::string contents_of(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A folder whose name is not valid UTF-8 (a byte 0xFF, as an old Latin-1 name has): its file is
// read, and written back to the same place, and nothing appears under a name changed on the way.
TEST_F(SettingsStoreTest, AFolderNameThatIsNotUtf8KeepsItsFile) {
    const std::filesystem::path parent = QFile::encodeName(dir_.path()).toStdString();
    const std::filesystem::path folder = parent / "J\xfcrgen\xff";
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    std::ofstream(folder / "kubrano.ini", std::ios::binary)
        << "[Main]\nNickname=Anna\nWinlist=Anna;Computer;\nPoints=12;3;\n";
    {
        SettingsStore store(
            QFile::decodeName(QByteArray::fromStdString(folder.native())),
            {[this] { return today_; }, {}, [this](const QString& text) { messages_ << text; }},
            folder.native());
        restore(store);
        EXPECT_TRUE(messages_.isEmpty()) << messages_.join("\n").toStdString();
        EXPECT_EQ(controls_.nickname, u"Anna");
        EXPECT_EQ(winlist_.at(1), (scores_rec{"Anna", 12, 0, 0}));
        controls_.quick_fall = true;
        ASSERT_TRUE(store.save(controls_, winlist_));
    }
    const std::string saved = contents_of(folder / "kubrano.ini");
    EXPECT_NE(saved.find("Winlist=Anna;Computer;"), std::string::npos) << saved;
    EXPECT_NE(saved.find("Points=12;3;"), std::string::npos) << saved;
    EXPECT_NE(saved.find("qfall=on"), std::string::npos) << saved;
    EXPECT_EQ(names_in(folder), std::set<std::string>{"kubrano.ini"});
    EXPECT_EQ(names_in(parent), std::set<std::string>{"J\xfcrgen\xff"});
    // The toolkit cannot name it to remove it.
    std::filesystem::remove_all(folder);
}

// A full disk: the new file cannot be written whole. The cut file must never take the old one's
// place, and no half-written copy may be left beside it.
TEST_F(SettingsStoreTest, AFullDiskTellsThePlayerAndLeavesTheOldFileAlone) {
    write_ini(hand_written);
    SettingsStore store = make_store();
    restore(store);
    messages_.clear();  // the repeated gamepad button, told at the start
    controls_.nickname = QString(300, u'N');
    {
        const testing::FileSizeLimit full(static_cast<rlim_t>(hand_written.size() / 2));
        ASSERT_TRUE(full.active());
        EXPECT_EQ(store.save(controls_, winlist_).message(),
                  "Unable to write to " + ini_path().toStdString() + "\nFile too large.");
    }
    EXPECT_TRUE(messages_.isEmpty());
    EXPECT_EQ(ini_contents(), hand_written);
    // Beside it only the lock this run holds on the folder.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files),
              (QStringList{"kubrano.ini", "kubrano.ini.lock"}));
    EXPECT_TRUE(store.save(controls_, winlist_));
}

// Someone else wrote the file while the program ran (another run of it, an editor). What they
// wrote is merged with this run's: their values stay where this run changed nothing, every
// winlist entry of both stays, and what the file held is also kept whole beside it.
TEST_F(SettingsStoreTest, AFileReplacedWhileRunningIsMergedKeptAsideAndThePlayerIsTold) {
    write_ini(hand_written);
    SettingsStore store = make_store();
    restore(store);
    messages_.clear();  // the repeated gamepad button, told at the start
    // Whole, as another copy writes it, but for the sections it did not write.
    const QByteArray replacement =
        "[Main]\nDate=16/12/2026\nNickname=Carl\nWinlist=Carl;Computer;\nPoints=40;3;\n"
        "Totalg=5;1;\nTodayg=1;0;\n[Extra]\nmine=kept\n";
    write_ini(replacement);

    EXPECT_TRUE(store.save(controls_, winlist_));
    ASSERT_EQ(messages_.size(), 1);
    EXPECT_TRUE(messages_[0].contains(QStringLiteral("changed by another copy of Kubrano")));
    EXPECT_TRUE(messages_[0].contains(store.backup_path()));
    QFile backup(store.backup_path());
    ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
    EXPECT_EQ(backup.readAll(), replacement);
    const QByteArray saved = ini_contents();
    EXPECT_TRUE(saved.contains("Nickname=Carl\n")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("Winlist=Carl;Anna;Bert;Computer;;;;;;;\n")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("Points=40;9;4;3;0;0;0;0;0;0;\n")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("Totalg=5;4;2;1;0;0;0;0;0;0;\n")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("[Extra]\nmine=kept\n"));
    // A key this run writes that the file lacks keeps this run's value.
    EXPECT_TRUE(saved.contains("[Keys]\n1=F10\n")) << saved.toStdString();

    // The run's own save is no change by someone else: saving again says nothing more.
    messages_.clear();
    EXPECT_TRUE(store.save(controls_, winlist_));
    EXPECT_TRUE(messages_.isEmpty());
}

// A file that appears where there was none is someone else's too; one that vanished holds
// nothing to keep.
TEST_F(SettingsStoreTest, AFileThatAppearsIsKeptAsideAndOneThatVanishedIsJustWritten) {
    SettingsStore store = make_store();
    restore(store);
    write_ini(
        "[Main]\nDate=16/12/2026\nNickname=Dora\nWinlist=Dora;Computer;\nPoints=3;0;\n"
        "Totalg=1;0;\nTodayg=1;0;\n");
    EXPECT_TRUE(store.save(controls_, winlist_));
    EXPECT_EQ(messages_.size(), 1);
    EXPECT_TRUE(QFile::exists(store.backup_path()));

    messages_.clear();
    ASSERT_TRUE(QFile::remove(ini_path()));
    ASSERT_TRUE(QFile::remove(store.backup_path()));
    EXPECT_TRUE(store.save(controls_, winlist_));
    EXPECT_TRUE(messages_.isEmpty());
    EXPECT_FALSE(QFile::exists(store.backup_path()));
    EXPECT_TRUE(ini_contents().contains("Winlist=;Computer;"));
}

// When even the copy cannot be written, nothing is: the file someone else wrote, whole or
// damaged, stays as it is, and no copy of it is left half written.
TEST_F(SettingsStoreTest, AReplacedFileThatCannotBeKeptAsideIsNotOverwritten) {
    const struct {
        const char* what;
        QByteArray replacement;
        QString copy;  // the start of the copy's name
    } cases[] = {
        {"whole", "[Main]\nDate=16/12/2026\nWinlist=Carl;\nPoints=1;\nTotalg=1;\nTodayg=1;\n",
         QStringLiteral("kubrano.ini.bak")},
        {"damaged", "[Main]\nNickname=Carl\n", QStringLiteral("kubrano.ini.damaged-")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write_ini(hand_written);
        SettingsStore store = make_store();
        restore(store);
        messages_.clear();  // the repeated gamepad button, told at the start
        write_ini(c.replacement);
        {
            const testing::RefusedWrites refused(dir_.path());
            const platform::Result<> saved = store.save(controls_, winlist_);
            EXPECT_TRUE(saved.message().starts_with("Unable to write to " +
                                                    dir_.filePath(c.copy).toStdString()))
                << saved.message();
        }
        EXPECT_TRUE(messages_.isEmpty());
        EXPECT_EQ(ini_contents(), c.replacement);
        EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files),
                  (QStringList{"kubrano.ini", "kubrano.ini.lock"}));
    }
}

// The file as this run read it in the damage tests: today's counters, keys, a switch, and
// sections the program keeps without showing them.
const QByteArray todays_file =
    "[Main]\n"
    "Date=16/12/2026\n"
    "theme=/themes/night.zth\n"
    "Nickname=Anna\n"
    "Winlist=Computer;Anna;Bert;;;;;;;;\n"
    "Points=16;9;4;0;0;0;0;0;0;0;\n"
    "Totalg=6;4;2;0;0;0;0;0;0;0;\n"
    "Todayg=3;1;1;0;0;0;0;0;0;0;\n"
    "[Keys]\n1=F10\n2=End\n3=Alt\n4=a\n5=Numpad6\n7=F12\n8=F11\n"
    "[Misc]\n"
    "qfall=on\n"
    "[Gamepad]\n"
    "a=drop\n"
    "[Window]\n"
    "left=100\n";

QByteArray without_line(const QByteArray& file, const QByteArray& start) {
    const qsizetype at = file.indexOf("\n" + start) + 1;
    return file.left(at) + file.mid(file.indexOf('\n', at) + 1);
}

QByteArray noise(int count) {
    QByteArray bytes;
    for (int i = 0; i < count; ++i) bytes += static_cast<char>((i * 7919 + i / 13) & 0xFF);
    return bytes;
}

QStringList damaged_copies(const QString& folder) {
    return QDir(folder).entryList({"kubrano.ini.damaged-*"}, QDir::Files, QDir::Name);
}

// Another program (or a crash) damaged the file while this run recorded a game. A winlist that
// cannot be read whole is no empty one to add this run's game to: the file gets this run's
// winlist and settings whole, the sections it kept included, and the damaged file is kept
// under a name of its own, not as the backup that the next merge overwrites.
TEST_F(SettingsStoreTest, AFileDamagedWhileRunningLosesNoRecordAndIsKeptAside) {
    const qsizetype totalg = todays_file.indexOf("Totalg=");
    const struct {
        const char* what;
        QByteArray disk;  // empty with `untouched`: the file as this run read it
        bool untouched = false;
    } cases[] = {
        {"untouched by others: no merge", todays_file, true},
        {"emptied", ""},
        {"without Winlist=", without_line(todays_file, "Winlist=")},
        {"without Points=", without_line(todays_file, "Points=")},
        {"cut to 60 bytes", todays_file.left(60)},
        {"cut in the middle of a line", todays_file.left(totalg + 12)},
        {"binary garbage", noise(600)},
        {"numbers that do not convert",
         QByteArray(todays_file).replace("Points=16;9;", "Points=16;nine;")},
        {"a name the nickname box would not keep",
         QByteArray(todays_file).replace(";Bert;", ";" + QByteArray(50, 'B') + ";")},
        {"lists of different lengths",
         QByteArray(todays_file).replace("Totalg=6;4;2;0;0;0;0;0;0;0;", "Totalg=6;4;2;")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(dir_.path()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(dir_.path()));
        write_ini(todays_file);
        messages_.clear();
        winlist_ = {};
        {
            SettingsStore store = make_store();
            restore(store);
            // The computer wins a game with a low stack, and the player turns a volume down.
            winlist_.at(1) = {"Computer", 19, 7, 4};
            controls_.effects_volume = 40;
            if (!c.untouched) write_ini(c.disk);

            ASSERT_TRUE(store.save(controls_, winlist_));
            EXPECT_FALSE(QFile::exists(store.backup_path()));
            const QStringList copies = damaged_copies(dir_.path());
            if (c.untouched) {
                EXPECT_TRUE(copies.isEmpty());
                EXPECT_TRUE(messages_.isEmpty()) << messages_.join('\n').toStdString();
            } else {
                ASSERT_EQ(copies.size(), 1);
                EXPECT_TRUE(read_dated_name(copies[0], u"kubrano.ini.damaged-").has_value())
                    << copies[0].toStdString();
                const QString copy = dir_.filePath(copies[0]);
                QFile kept(copy);
                ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
                EXPECT_EQ(kept.readAll(), c.disk);
                EXPECT_EQ(messages_,
                          QStringList{
                              QStringLiteral("%1 was damaged while this copy of Kubrano ran: its "
                                             "winlist could no longer be read whole. It now holds "
                                             "the winlist and the settings of this copy; the "
                                             "damaged file is kept as %2.")
                                  .arg(ini_path(), copy)});
            }
        }

        // What the next start finds, entry by entry.
        winlist_ = {};
        controls_ = {};
        SettingsStore next = make_store();
        const RestoredSettings restored = restore(next);
        EXPECT_EQ(winlist_.at(1), (scores_rec{"Computer", 19, 7, 4}));
        EXPECT_EQ(winlist_.at(2), (scores_rec{"Anna", 9, 4, 1}));
        EXPECT_EQ(winlist_.at(3), (scores_rec{"Bert", 4, 2, 1}));
        for (int position = 4; position <= winlist_size; ++position)
            EXPECT_EQ(winlist_.at(position), scores_rec{}) << position;
        EXPECT_EQ(winlist_.player_entry, 2);
        EXPECT_EQ(controls_.nickname, u"Anna");
        EXPECT_EQ(controls_.key_texts[KeySlot::rotate_left], u"F10");
        EXPECT_TRUE(controls_.quick_fall);
        EXPECT_EQ(controls_.effects_volume, 40);
        EXPECT_EQ(restored.gamepad, (std::vector<std::pair<QString, QString>>{{"a", "drop"}}));
        EXPECT_TRUE(ini_contents().contains("\n[Window]\nleft=100\n")) << ini_contents().data();
    }
}

// A file damaged again and again leaves only the newest few copies, and the folder's other
// files, look-alikes included, are the player's: none is removed.
TEST_F(SettingsStoreTest, OnlyTheNewestDamagedCopiesOfTheProgramsOwnNamingStay) {
    const QStringList others{
        "kubrano.ini.damaged-mine",
        "kubrano.ini.damaged-20261399-000000",
        "kubrano.ini.damaged-20200101-000000.02",
        "kubrano.ini.damaged-20200101-256161",
        "kubrano.ini.damaged-20200101-000000x",
    };
    const QStringList own{
        "kubrano.ini.damaged-20200101-000000",
        "kubrano.ini.damaged-20200101-000000.2",
        "kubrano.ini.damaged-20210101-000000",
    };
    write_ini(todays_file);
    for (const QString& name : others + own) {
        QFile file(dir_.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    for (int damage = 1; damage <= 2; ++damage) {
        SCOPED_TRACE(damage);
        SettingsStore store = make_store();
        restore(store);
        write_ini("");
        ASSERT_TRUE(store.save(controls_, winlist_));
    }
    QStringList copies = damaged_copies(dir_.path());
    for (const QString& name : others) EXPECT_TRUE(copies.removeOne(name)) << name.toStdString();
    // The two new ones (in one second: the second with ".2") and the newest of the old.
    ASSERT_EQ(copies.size(), 3) << copies.join(' ').toStdString();
    EXPECT_EQ(copies[0], own[2]);
    const std::optional<DatedName> first = read_dated_name(copies[1], u"kubrano.ini.damaged-");
    const std::optional<DatedName> second = read_dated_name(copies[2], u"kubrano.ini.damaged-");
    ASSERT_TRUE(first && second);
    EXPECT_GT(first->date, QDate(2021, 1, 1));
    EXPECT_TRUE(std::tie(first->date, first->time, first->n) <
                std::tie(second->date, second->time, second->n));
}

// A key written twice: the first counts, as everywhere, and the player learns of the later one
// with both lines, since a bad first value hides a good later one. The save writes the key once.
TEST_F(SettingsStoreTest, AKeyWrittenTwiceIsToldAndSavedOnce) {
    write_ini(
        "[Main]\nNickname=Anna\n"  // 1-2
        "[Misc]\n"                 // 3
        "repeat_delay=abc\n"       // 4
        "qfall=on\n"               // 5
        "repeat_delay=200\n"       // 6
        "[Gamepad]\n"              // 7
        "a=drop\n"                 // 8
        "a=pause\n"                // 9
        "[Window]\n"               // 10
        "left=1\nleft=2\n");       // 11-12: not the program's, so nothing to tell
    SettingsStore store = make_store();
    const RestoredSettings restored = restore(store);
    EXPECT_EQ(controls_.repeat_delay, play::default_repeat_delay_ms);
    EXPECT_EQ(restored.gamepad, (std::vector<std::pair<QString, QString>>{{"a", "drop"}}));
    EXPECT_EQ(messages_,
              (QStringList{QStringLiteral("%1 names some keys more than once, and only the first "
                                          "of each counts:\n"
                                          "\"repeat_delay\" under [Misc] again in line 6; the one "
                                          "in line 4 is used.\n"
                                          "\"a\" under [Gamepad] again in line 9; the one in line "
                                          "8 is used.")
                               .arg(ini_path()),
                           QStringLiteral("The key repeat delay (repeat_delay) \"abc\" under "
                                          "[Misc] in %1 is not a whole number from 50 to 500; 170 "
                                          "is used.")
                               .arg(ini_path())}));
    ASSERT_TRUE(store.save(controls_, winlist_));
    const QByteArray saved = ini_contents();
    EXPECT_EQ(saved.count("repeat_delay="), 1) << saved.data();
    EXPECT_TRUE(saved.contains("\nrepeat_delay=170\n")) << saved.data();
}

// The classic message keeps its words, and quotes no more than the start of a long item.
TEST_F(SettingsStoreTest, ABadNumberOfManyCharactersIsQuotedByItsStart) {
    const QByteArray long_item(900, '7');
    write_ini("[Main]\nWinlist=Anna;Computer;\nPoints=1x" + long_item +
              ";2;\nTotalg=" + QByteArray(40, 'x') + ";0;\n");
    SettingsStore store = make_store();
    restore(store);
    EXPECT_EQ(messages_, (QStringList{"'1x" + QString(38, u'7') +
                                          "...' (and 862 more bytes) is not a valid "
                                          "integer value",
                                      "'" + QString(40, u'x') + "' is not a valid integer value"}));
}

// The program needs the scale before its first window: the store hands it over as soon as the
// file is read, before any message to the player and before the theme.
TEST_F(SettingsStoreTest, TheScaleIsHandedOverBeforeAnyMessageOrTheme) {
    const struct {
        const char* name;
        QByteArray ini;  // empty: no file
        bool folder_in_place;
        std::optional<QString> scale;
    } cases[] = {
        {"no file", {}, false, std::nullopt},
        {"no scale", "[Main]\nNickname=Anna\ntheme=t.ini\nPoints=x\n", false, std::nullopt},
        {"a scale with bad numbers", "[Main]\ntheme=t.ini\nPoints=x\n[Misc]\nscale=3\n", false,
         QStringLiteral("3")},
        {"a scale as written", "[Misc]\nscale= huge \n", false, QStringLiteral("huge")},
        {"a folder in the file's place", {}, true, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(dir_.path()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(dir_.path()));
        if (!c.ini.isEmpty()) write_ini(c.ini);
        if (c.folder_in_place) {
            ASSERT_TRUE(QDir().mkdir(ini_path()));
        }
        QStringList steps;
        std::optional<QString> handed_over;
        SettingsStore store(
            dir_.path(),
            {[this] { return today_; }, [&](const QString&) { steps << QStringLiteral("theme"); },
             [&](const QString&) { steps << QStringLiteral("message"); },
             [&](const Settings& settings) {
                 steps << QStringLiteral("read");
                 handed_over = settings.scale;
             }});
        Settings settings;
        settings.scale = QStringLiteral("left from before");
        store.restore(settings, winlist_, bindings_);
        ASSERT_FALSE(steps.isEmpty());
        EXPECT_EQ(steps.front(), QStringLiteral("read"));
        EXPECT_EQ(steps.count(QStringLiteral("read")), 1);
        EXPECT_EQ(handed_over, c.scale);
        EXPECT_EQ(settings.scale, c.scale);
    }
}

}  // namespace
}  // namespace kubrano::frontend
