// SPDX-License-Identifier: GPL-3.0-or-later
// Broken and hostile files in the player's folder: each is named to the player (or skipped
// silently where a missing file is no fault), none stops the program, and the winlist and the
// other settings come through the run and the save at close untouched.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

#include "game/game_window.h"
#include "main/main_window.h"
#include "main/session.h"
#include "platform/ini_file.h"
#include "platform/sound_fixtures.h"
#include "play/game.h"
#include "program_table.h"

namespace kubrano::frontend {
namespace {

// The winlist and keys every case starts from, and must find again after the run.
const QByteArray stored_settings =
    "[Main]\n"
    "Date=16/12/2026\n"
    "theme=@FOLDER@/default.zth\n"
    "Nickname=Anna\n"
    "Winlist=Computer;Anna;Bert;;;;;;;;\n"
    "Points=12;9;4;0;0;0;0;0;0;0;\n"
    "Totalg=5;4;2;0;0;0;0;0;0;0;\n"
    "Todayg=2;1;1;0;0;0;0;0;0;0;\n"
    "[Keys]\n"
    "1=Up\n2=Down\n3=Space\n4=Left\n5=Right\n7=P\n8=Control\n";

QByteArray read_bytes(const QString& file) {
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

void write_bytes(const QString& file, const QByteArray& bytes) {
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly)) << file.toStdString();
    out.write(bytes);
}

QByteArray random_bytes(int count, quint32 seed) {
    QRandomGenerator random(seed);
    QByteArray bytes(count, '\0');
    for (char& b : bytes) b = static_cast<char>(random.bounded(256));
    return bytes;
}

// A folder holding the default theme and the stored settings, and the program started in it.
class PlayerFolder {
  public:
    PlayerFolder() {
        QDir(dir_.path()).mkpath("default");
        const QDir assets(QStringLiteral(KUBRANO_ASSETS_DIR));
        QFile::copy(assets.filePath("default.zth"), path("default.zth"));
        for (const QString& name : QDir(assets.filePath("default")).entryList(QDir::Files))
            QFile::copy(assets.filePath("default/" + name), path("default/" + name));
        write_bytes(path("kubrano.ini"), stored());
    }

    // The stored settings, naming the theme in this folder.
    QByteArray stored() const {
        return QByteArray(stored_settings).replace("@FOLDER@", dir_.path().toUtf8());
    }

    QString path(const QString& name) const { return dir_.filePath(name); }

    void start() {
        window.reset();
        session.reset();
        session = std::make_unique<Session>(test_session_hooks(dir_.path(), messages));
        window = std::make_unique<MainWindow>(
            *session, MainWindowHooks{[](QWidget*, const QString&) { return QString(); }});
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // A game starts, takes a few steps of the clock and is stopped again.
    void play_a_little() {
        window->btnStartgClick();
        ASSERT_EQ(session->game().state().game_running, 1);
        QTest::qWait(50);
        window->btnStartgClick();
    }

    bool messages_contain(const QString& part) const {
        return std::ranges::any_of(messages, [&](const QString& m) { return m.contains(part); });
    }

    QStringList messages;
    std::unique_ptr<Session> session;  // outlives its window
    std::unique_ptr<MainWindow> window;

  private:
    QTemporaryDir dir_;
};

// What the stored settings hold must still be there: in the program and in the file it saved.
void expect_winlist_intact(PlayerFolder& folder) {
    const Winlist& w = folder.session->winlist();
    EXPECT_EQ(w.at(1), (scores_rec{"Computer", 12, 5, 2}));
    EXPECT_EQ(w.at(2), (scores_rec{"Anna", 9, 4, 1}));
    EXPECT_EQ(w.at(3), (scores_rec{"Bert", 4, 2, 1}));
    EXPECT_TRUE(folder.window->close());
    platform::IniFile ini(folder.path("kubrano.ini"));
    ASSERT_TRUE(ini.load());
    EXPECT_EQ(ini.value(u"Main", u"Winlist"), "Computer;Anna;Bert;;;;;;;;");
    EXPECT_EQ(ini.value(u"Main", u"Points"), "12;9;4;0;0;0;0;0;0;0;");
    EXPECT_EQ(ini.value(u"Main", u"Totalg"), "5;4;2;0;0;0;0;0;0;0;");
    EXPECT_EQ(ini.value(u"Main", u"Todayg"), "2;1;1;0;0;0;0;0;0;0;");
    EXPECT_EQ(ini.value(u"Main", u"Nickname"), "Anna");
    EXPECT_EQ(ini.value(u"Keys", u"3"), "Space");
}

// Puts a special file in the place of `file`: a named pipe, or a link to a device.
void make_fifo(const QString& file) {
    QFile::remove(file);
    ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0600), 0) << file.toStdString();
}

void make_link(const QString& file, const char* target) {
    QFile::remove(file);
    ASSERT_TRUE(QFile::link(QString::fromLatin1(target), file)) << file.toStdString();
}

QByteArray as_bytes(const std::vector<std::uint8_t>& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), std::ssize(bytes));
}

struct ThemeFault {
    const char* name;
    std::function<void(PlayerFolder&)> spoil;
    QString message;  // a part of what the player is told; empty: nothing is said
};

class BrokenThemeFiles : public ::testing::TestWithParam<ThemeFault> {};

TEST_P(BrokenThemeFiles, AreNamedAndTheGameStillPlaysAndLosesNothing) {
    PlayerFolder folder;
    GetParam().spoil(folder);
    folder.start();
    folder.play_a_little();
    if (GetParam().message.isEmpty()) {
        EXPECT_TRUE(folder.messages.isEmpty()) << folder.messages.join('\n').toStdString();
    } else {
        EXPECT_TRUE(folder.messages_contain(GetParam().message))
            << folder.messages.join('\n').toStdString();
    }
    // The fields are drawn from some picture: never left without tiles.
    EXPECT_FALSE(folder.session->game_window().pictures().tile_sheet().empty());
    expect_winlist_intact(folder);
}

void truncate(const QString& file, double keep) {
    const QByteArray bytes = read_bytes(file);
    write_bytes(file, bytes.left(static_cast<qsizetype>(static_cast<double>(bytes.size()) * keep)));
}

void set_theme_value(PlayerFolder& folder, QStringView section, QStringView key,
                     const QString& value) {
    platform::IniFile theme(folder.path("default.zth"));
    ASSERT_TRUE(theme.load());
    theme.set_value(section, key, value);
    ASSERT_TRUE(theme.save());
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, BrokenThemeFiles,
    ::testing::Values(
        ThemeFault{"TruncatedPicture",
                   [](PlayerFolder& f) { truncate(f.path("default/tiles.bmp"), 0.5); },
                   "Cannot load the theme picture"},
        ThemeFault{"PictureHeaderOnly",
                   [](PlayerFolder& f) { truncate(f.path("default/tiles.bmp"), 0.02); },
                   "Cannot load the theme picture"},
        ThemeFault{"PictureSmallerThanTheField",
                   [](PlayerFolder& f) {
                       QImage small(100, 100, QImage::Format_RGB32);
                       small.fill(Qt::darkBlue);
                       ASSERT_TRUE(small.save(f.path("default/tiles.bmp"), "BMP"));
                   },
                   "smaller than 192 x 376"},
        ThemeFault{"WaveWithABrokenHeader",
                   [](PlayerFolder& f) {
                       const QString file = f.path("default/game_start.wav");
                       QByteArray bytes = read_bytes(file);
                       bytes.replace(8, 4, "WAVX");
                       write_bytes(file, bytes);
                   },
                   "game_start.wav"},
        ThemeFault{"WaveCutInsideItsHeader",
                   [](PlayerFolder& f) {
                       const QString file = f.path("default/you_won.wav");
                       write_bytes(file, read_bytes(file).left(30));
                   },
                   "you_won.wav"},
        ThemeFault{"MidiOfRandomBytes",
                   [](PlayerFolder& f) {
                       write_bytes(f.path("default/kubrano_theme.mid"), random_bytes(4096, 7));
                   },
                   "kubrano_theme.mid"},
        ThemeFault{"MidiWithAHeaderAndRandomBytes",
                   [](PlayerFolder& f) {
                       write_bytes(f.path("default/kubrano_theme.mid"),
                                   QByteArray("MThd\0\0\0\6\0\1\0\1\1\xe0MTrk\0\0\x10\0", 22) +
                                       random_bytes(4096, 11));
                   },
                   "kubrano_theme.mid"},
        ThemeFault{
            "PictureNamingAFolder",
            [](PlayerFolder& f) { set_theme_value(f, u"Graphics", u"bitmaps_file", "default"); },
            "Cannot load the theme picture"},
        ThemeFault{"SoundNamingAFolder",
                   [](PlayerFolder& f) { set_theme_value(f, u"Sounds", u"you_lost", "default"); },
                   "default"},
        ThemeFault{"MidiNamingAFolder",
                   [](PlayerFolder& f) { set_theme_value(f, u"Music", u"midifile", "default"); },
                   "default"},
        ThemeFault{"ThemeThatIsAFolder",
                   [](PlayerFolder& f) {
                       QFile::remove(f.path("default.zth"));
                       QDir(f.path("")).mkdir("default.zth");
                   },
                   "Unable to read the theme"},
        ThemeFault{"PictureThatIsANamedPipe",
                   [](PlayerFolder& f) { make_fifo(f.path("default/tiles.bmp")); },
                   "tiles.bmp\": it is a named pipe, not a file."},
        ThemeFault{"PictureThatIsEndlessNoise",
                   [](PlayerFolder& f) { make_link(f.path("default/tiles.bmp"), "/dev/urandom"); },
                   "tiles.bmp\": it is a device, not a file."},
        ThemeFault{"ThemeThatIsANamedPipe",
                   [](PlayerFolder& f) { make_fifo(f.path("default.zth")); },
                   "default.zth\": it is a named pipe, not a file."},
        ThemeFault{"SoundThatIsANamedPipe",
                   [](PlayerFolder& f) { make_fifo(f.path("default/game_start.wav")); },
                   "game_start.wav\": it is a named pipe, not a file."},
        ThemeFault{"WaveOfOneHertz",
                   [](PlayerFolder& f) {
                       write_bytes(f.path("default/you_won.wav"),
                                   as_bytes(test::wave_bytes([](test::WaveSpec& w) {
                                       w.rate = 1;
                                       w.bits = 8;
                                       w.frames = 6000;
                                   })));
                   },
                   "you_won.wav\" is not a sound file that can be played: it is sampled at 1 Hz"},
        ThemeFault{"MidiUnderAWaveName",
                   [](PlayerFolder& f) {
                       const QString tune = f.path("default/kubrano_theme.mid");
                       write_bytes(f.path("default/you_lost.wav"), read_bytes(tune));
                   },
                   "you_lost.wav\" is not a sound file that can be played: it is not a RIFF WAVE"},
        ThemeFault{"MidiThatIsANamedPipe",
                   [](PlayerFolder& f) { make_fifo(f.path("default/kubrano_theme.mid")); },
                   "kubrano_theme.mid\": it is a named pipe, not a file."},
        // Reading it fails half-way in: the error once escaped as an exception and ended the
        // program.
        ThemeFault{"MidiThatIsTheProcessMemory",
                   [](PlayerFolder& f) {
                       set_theme_value(f, u"Music", u"midifile", QStringLiteral("/proc/self/mem"));
                   },
                   "Unable to read the MIDI file \"/proc/self/mem\": input/output error."},
        // Names no file can have: each is told by its start, and left out.
        ThemeFault{"ValuesOfTenThousandCharacters",
                   [](PlayerFolder& f) {
                       const QString long_name = QString(10'000, u'x');
                       set_theme_value(f, u"Graphics", u"bitmaps_file", long_name);
                       set_theme_value(f, u"Sounds", u"game_start", long_name);
                       set_theme_value(f, u"Music", u"midifile", long_name);
                   },
                   "The bitmaps_file under [Graphics] in "},
        ThemeFault{"AKeyWrittenTwice",
                   [](PlayerFolder& f) {
                       QByteArray theme = read_bytes(f.path("default.zth"));
                       theme.replace("[Sounds]", "[Sounds]\nyou_won=no such file.wav");
                       write_bytes(f.path("default.zth"), theme);
                   },
                   "\"you_won\" under [Sounds] again in line "}),
    [](const ::testing::TestParamInfo<ThemeFault>& test) { return test.param.name; });

// Each numeric list with a damaged item: the player learns which, and every other value, the
// other lists included, is read and saved as it stood.
TEST(BrokenSettings, ABadNumberInEachNumericKeyCostsOnlyThatItem) {
    for (const char* key : {"Points", "Totalg", "Todayg"}) {
        SCOPED_TRACE(key);
        PlayerFolder folder;
        platform::IniFile ini(folder.path("kubrano.ini"));
        ASSERT_TRUE(ini.load());
        QString spoiled = ini.value(u"Main", QString::fromLatin1(key));
        spoiled.replace(0, spoiled.indexOf(u';'), QStringLiteral("1x3"));
        ini.set_value(u"Main", QString::fromLatin1(key), spoiled);
        ASSERT_TRUE(ini.save());

        folder.start();
        EXPECT_EQ(folder.messages, QStringList{"'1x3' is not a valid integer value"});
        const Winlist& w = folder.session->winlist();
        EXPECT_EQ(w.at(2), (scores_rec{"Anna", 9, 4, 1}));
        EXPECT_EQ(w.at(3), (scores_rec{"Bert", 4, 2, 1}));
        // The theme after the damaged value is read all the same.
        EXPECT_FALSE(folder.session->tile_sheet_file().isEmpty());
    }
}

// Whatever a file holds, no message quotes more than its first few dozen characters, and the
// program starts without hanging: files larger than their kind allows are refused with a word,
// and in those it reads, long values and keys are told by their starts.
TEST(BrokenSettings, HugeValuesAndKeysGiveShortMessages) {
    const QByteArray huge(30 << 20, '8');
    const QByteArray large(7 << 20, '9');
    const QByteArray key(3 << 20, '9');  // twice, within the 8 MB of a settings file
    const QByteArray large_theme_value(900 << 10, 'x');
    const struct {
        const char* what;
        std::function<void(PlayerFolder&)> spoil;
        const char* told;  // a part of one message
    } cases[] = {
        {"a settings file with a value of 30 MB",
         [&](PlayerFolder& f) {
             write_bytes(f.path("kubrano.ini"), f.stored() + "[Misc]\nrepeat_delay=" + huge);
         },
         "it holds more than 8 MB, too much for a settings file."},
        {"a settings value of 7 MB",
         [&](PlayerFolder& f) {
             write_bytes(f.path("kubrano.ini"), f.stored() + "[Misc]\nrepeat_delay=" + large);
         },
         "(repeat_delay) \"9999999999999999999999999999999999999999...\" (and 983 more bytes)"},
        {"a gamepad button of 3 MB, twice",
         [&](PlayerFolder& f) {
             write_bytes(f.path("kubrano.ini"),
                         f.stored() + "[Gamepad]\n" + key + "=drop\n" + key + "=pause\n");
         },
         "\"9999999999999999999999999999999999999999...\" (and 3145688 more bytes) is not a "
         "gamepad button"},
        {"a theme file with a value of 30 MB",
         [&](PlayerFolder& f) {
             write_bytes(f.path("default.zth"),
                         read_bytes(f.path("default.zth")) + "[Sounds]\nyou_won=" + huge + "\n");
         },
         "it holds more than 1 MB, too much for a theme."},
        {"a theme value of 900 KB",
         [&](PlayerFolder& f) {
             write_bytes(f.path("default.zth"),
                         read_bytes(f.path("default.zth"))
                             .replace("[Graphics]",
                                      "[Graphics]\nbitmaps_file=" + large_theme_value + "\n"));
         },
         "\"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...\" (and 983 more bytes). It is left out."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerFolder folder;
        c.spoil(folder);
        folder.start();
        EXPECT_TRUE(folder.messages_contain(QString::fromUtf8(c.told)))
            << folder.messages.join('\n').left(2000).toStdString();
        for (const QString& message : folder.messages) {
            for (const QString& line : message.split(u'\n'))
                EXPECT_LE(line.size(), 300) << line.left(400).toStdString();
        }
    }
}

TEST(BrokenSettings, ValuesOfTenThousandCharactersAreCutAndTheRestIsKept) {
    PlayerFolder folder;
    const QByteArray long_value(10'000, 'y');
    write_bytes(folder.path("kubrano.ini"), folder.stored() + "[Sound]\nMidifile=" + long_value +
                                                "\n[Keys]\n" + "6=" + long_value +
                                                "\n[Other]\nnote=" + long_value + "\n");
    folder.start();
    EXPECT_TRUE(folder.messages.isEmpty());
    expect_winlist_intact(folder);
    // A value the program does not own goes back to the file byte for byte.
    EXPECT_TRUE(read_bytes(folder.path("kubrano.ini")).contains("note=" + long_value + "\n"));
}

TEST(BrokenSettings, ALongNicknameAndLongKeyNamesLeaveActionsWithoutAKeyButNothingBreaks) {
    PlayerFolder folder;
    const QByteArray long_value(10'000, 'z');
    write_bytes(folder.path("kubrano.ini"), "[Main]\ntheme=" + folder.path("default.zth").toUtf8() +
                                                "\nNickname=" + long_value + "\nWinlist=" +
                                                long_value + "\n[Keys]\n1=" + long_value + "\n");
    folder.start();
    folder.play_a_little();
    EXPECT_EQ(folder.session->key_bindings()[play::KeySlot::rotate_left], 0);
    EXPECT_TRUE(folder.window->close());
}

TEST(BrokenSettings, RandomBytesStartTheProgramAndStayInTheFile) {
    PlayerFolder folder;
    QByteArray noise = random_bytes(8192, 3);
    // No line of the noise may read as one of the program's own keys.
    noise.replace('=', '-').replace('[', '(');
    write_bytes(folder.path("kubrano.ini"), noise);
    folder.start();
    folder.session->winlist().at(1).points = 1;
    EXPECT_TRUE(folder.window->close());
    platform::IniFile saved(folder.path("kubrano.ini"));
    ASSERT_TRUE(saved.load());
    EXPECT_EQ(saved.value(u"Main", u"Points"), "1;0;0;0;0;0;0;0;0;0;");
    // Lines the program could not read are the player's business: none is lost.
    const QByteArray bytes = read_bytes(folder.path("kubrano.ini"));
    for (const QByteArray& line : noise.split('\n')) {
        const QByteArray text = line.endsWith('\r') ? line.chopped(1) : line;
        if (!text.trimmed().isEmpty()) {
            EXPECT_TRUE(bytes.contains(text));
        }
    }
}

// Each would once block the start for ever or read until the memory ran out.
TEST(SpecialSettingsFiles, AreNamedAtStartAndAtCloseAndStayAsTheyAre) {
    const struct {
        const char* what;
        std::function<void(const QString&)> make;
        const char* reason;
    } cases[] = {
        {"a named pipe", make_fifo, "it is a named pipe, not a file"},
        {"a link to /dev/zero", [](const QString& f) { make_link(f, "/dev/zero"); },
         "it is a device, not a file"},
        {"a link to /dev/urandom", [](const QString& f) { make_link(f, "/dev/urandom"); },
         "it is a device, not a file"},
        {"a file of 9 MB", [](const QString& f) { write_bytes(f, QByteArray(9 << 20, 'x')); },
         "it holds more than 8 MB, too much for a settings file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerFolder folder;
        const QString ini = folder.path("kubrano.ini");
        c.make(ini);
        const QFileInfo before(ini);
        folder.start();
        const QString named = QStringLiteral("Unable to read the settings file \"%1\": %2.")
                                  .arg(ini, QString::fromLatin1(c.reason));
        EXPECT_EQ(folder.messages, QStringList{named});
        // A first start's values: the file said nothing that could be read.
        EXPECT_EQ(folder.session->winlist().at(2).name, "Computer");
        folder.play_a_little();
        folder.messages.clear();
        // Closing cannot save without losing what the file might hold: the window stays.
        EXPECT_FALSE(folder.window->close());
        EXPECT_EQ(folder.messages,
                  QStringList{QStringLiteral("Unable to write to %1\n%2").arg(ini, named)});
        const QFileInfo after(ini);
        EXPECT_EQ(after.isSymLink(), before.isSymLink());
        EXPECT_EQ(after.size(), before.size());
        EXPECT_EQ(after.lastModified(), before.lastModified());
    }
}

// The save at close reads the file first, to see whether someone else wrote it meanwhile; a
// file swapped for a pipe or a device must neither block nor crash it, and once the file is back
// the session is saved whole.
TEST(SpecialSettingsFiles, ReplacingTheFileWhileTheGameRunsLosesNothing) {
    for (const char* target : {"", "/dev/zero"}) {
        SCOPED_TRACE(*target ? target : "a named pipe");
        PlayerFolder folder;
        folder.start();
        folder.session->winlist().at(2).points = 10;  // a game won during the run
        const QString ini = folder.path("kubrano.ini");
        const QByteArray stored = read_bytes(ini);
        if (*target) {
            make_link(ini, target);
        } else {
            make_fifo(ini);
        }
        EXPECT_FALSE(folder.window->close());
        ASSERT_EQ(folder.messages.size(), 1);
        EXPECT_TRUE(
            folder.messages[0].startsWith(QStringLiteral("Unable to write to %1\n").arg(ini)));
        EXPECT_TRUE(folder.messages[0].contains(*target ? "it is a device" : "it is a named pipe"));
        EXPECT_EQ(folder.session->winlist().at(2), (scores_rec{"Anna", 10, 4, 1}));

        QFile::remove(ini);
        write_bytes(ini, stored);
        folder.messages.clear();
        EXPECT_TRUE(folder.window->close());
        platform::IniFile saved(ini);
        ASSERT_TRUE(saved.load());
        EXPECT_EQ(saved.value(u"Main", u"Points"), "12;10;4;0;0;0;0;0;0;0;");
        EXPECT_EQ(saved.value(u"Main", u"Winlist"), "Computer;Anna;Bert;;;;;;;;");
    }
}

// The whole program: the file is cut short by another program while a game is recorded, and the
// player closes the window. The records are all there, and so is the damaged file.
TEST(BrokenSettings, AFileCutShortWhileTheGameRunsLosesNoRecord) {
    PlayerFolder folder;
    folder.start();
    folder.session->winlist().at(2) = {"Anna", 13, 5, 2};  // a game won during the run
    const QByteArray cut = read_bytes(folder.path("kubrano.ini")).left(60);
    write_bytes(folder.path("kubrano.ini"), cut);
    EXPECT_TRUE(folder.window->close());
    const QStringList copies =
        QDir(folder.path("")).entryList({"kubrano.ini.damaged-*"}, QDir::Files);
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(read_bytes(folder.path(copies[0])), cut);
    EXPECT_TRUE(folder.messages_contain(folder.path(copies[0])))
        << folder.messages.join('\n').toStdString();
    platform::IniFile saved(folder.path("kubrano.ini"));
    ASSERT_TRUE(saved.load());
    EXPECT_EQ(saved.value(u"Main", u"Winlist"), "Computer;Anna;Bert;;;;;;;;");
    EXPECT_EQ(saved.value(u"Main", u"Points"), "12;13;4;0;0;0;0;0;0;0;");
    EXPECT_EQ(saved.value(u"Main", u"Totalg"), "5;5;2;0;0;0;0;0;0;0;");
    EXPECT_EQ(saved.value(u"Main", u"Todayg"), "2;2;1;0;0;0;0;0;0;0;");
    EXPECT_EQ(saved.value(u"Keys", u"3"), "Space");
}

TEST(BrokenSettings, AFolderInPlaceOfTheFileIsNamedAtStartAndAtCloseAndStays) {
    PlayerFolder folder;
    QFile::remove(folder.path("kubrano.ini"));
    ASSERT_TRUE(QDir(folder.path("")).mkpath("kubrano.ini/inside"));
    folder.start();
    EXPECT_TRUE(folder.messages_contain("it is a folder"));
    EXPECT_EQ(folder.session->winlist().at(2).name, "Computer");
    folder.messages.clear();
    // Closing cannot save, so the window stays and says so, and the folder is not touched.
    EXPECT_FALSE(folder.window->close());
    EXPECT_TRUE(folder.messages_contain("Unable to write to"));
    EXPECT_TRUE(QDir(folder.path("kubrano.ini/inside")).exists());
}

}  // namespace
}  // namespace kubrano::frontend
