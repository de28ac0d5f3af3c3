// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file and the themes are INI files that players edit by hand and that older
// versions wrote; reading must follow the classic rules exactly, and saving must lose nothing.

#include "platform/ini_file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "support/refused_writes.h"

namespace kubrano::platform {
namespace {

class IniFileTest : public ::testing::Test {
  protected:
    QString write(const QByteArray& bytes, const QString& name = QStringLiteral("test.ini")) {
        const QString path = dir_.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    static QByteArray contents(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    IniFile load(const QString& path) {
        IniFile ini(path);
        EXPECT_TRUE(ini.load());
        return ini;
    }

    QTemporaryDir dir_;
};

TEST_F(IniFileTest, ReadsValuesByTheClassicRules) {
    const QString path = write(
        "; a comment line\r\n"
        "stray=before any section\r\n"
        "[Main]\r\n"
        "Winlist=Anna;Computer;;;;;;;;;\r\n"
        "  Nickname  =   Anna Lee   \r\n"
        "quoted=\"  padded  \"\r\n"
        "single='x'\r\n"
        "half=\"open\r\n"
        "#hash=not a comment\r\n"
        ";Points=1;2;\r\n"
        "Points=5;3;\r\n"
        "points=ignored, the first key wins\r\n"
        "empty=\r\n"
        "no equals sign here\r\n"
        "[ sound ]\r\n"
        "onoff=on ; not a comment either\r\n"
        "[MAIN]\r\n"
        "Later=a second Main section is part of the first\r\n"
        "Points=the first Points counts\r\n");
    const IniFile ini = load(path);
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    };
    const Case cases[] = {
        {"Main", "Winlist", "Anna;Computer;;;;;;;;;"},
        {"main", "NICKNAME", "Anna Lee"},
        {"Main", "quoted", "  padded  "},
        {"Main", "single", "x"},
        {"Main", "half", "\"open"},
        {"Main", "#hash", "not a comment"},
        {"Main", "Points", "5;3;"},
        {"Main", "empty", ""},
        {"Main", "missing", ""},
        {"Main", "stray", ""},
        {"Main", "Later", "a second Main section is part of the first"},
        {"Sound", "onoff", "on ; not a comment either"},
        {"Nowhere", "onoff", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(ini.value(QString::fromUtf8(c.section), QString::fromUtf8(c.key)).toStdString(),
                  c.value);
    }
    EXPECT_TRUE(ini.contains(u"MAIN", u"empty"));
    EXPECT_FALSE(ini.contains(u"Main", u"missing"));
}

TEST_F(IniFileTest, ReadsLinefeedFilesAndCutsLongValues) {
    const QByteArray long_value(2000, 'x');
    const IniFile ini = load(write("[A]\nshort=1\nlong=" + long_value + "\nlast=no line end"));
    EXPECT_EQ(ini.value(u"a", u"short"), u"1");
    EXPECT_EQ(ini.value(u"a", u"long"), QString(IniFile::max_value_length, u'x'));
    EXPECT_EQ(ini.value(u"a", u"last"), u"no line end");
}

TEST_F(IniFileTest, ReadsAnOldLatin1LineWithoutLosingItsLetters) {
    const IniFile ini = load(write("[Main]\nNickname=J\xe9r\xf4me\nTheme=caf\xc3\xa9.zth\n"));
    EXPECT_EQ(ini.value(u"Main", u"Nickname"), QStringLiteral("J\u00e9r\u00f4me"));
    EXPECT_EQ(ini.value(u"Main", u"Theme"), QStringLiteral("caf\u00e9.zth"));
}

// A lone CR used to join its line with the next: the winlist after it was lost, and a save wrote
// the two run together.
TEST_F(IniFileTest, EachOfLfCrLfAndALoneCrEndsALineAndASaveKeepsEachLinesOwnEnd) {
    const struct {
        const char* what;
        QByteArray original;
        QByteArray saved;  // after Points=1 is set
    } cases[] = {
        {"a lone CR among LFs", "[Main]\nNickname=Anna\rWinlist=Anna;Bert;\nPoints=0\n",
         "[Main]\nNickname=Anna\rWinlist=Anna;Bert;\nPoints=1\n"},
        {"a lone CR among CR LFs", "[Main]\r\nNickname=Anna\rWinlist=Anna;Bert;\r\nPoints=0\r\n",
         "[Main]\r\nNickname=Anna\rWinlist=Anna;Bert;\r\nPoints=1\r\n"},
        {"CRs only", "[Main]\rNickname=Anna\rWinlist=Anna;Bert;\rPoints=0",
         "[Main]\rNickname=Anna\rWinlist=Anna;Bert;\rPoints=1\r"},
        {"all three, and a new key", "[Main]\r\nNickname=Anna\nWinlist=Anna;Bert;\r",
         "[Main]\r\nNickname=Anna\nWinlist=Anna;Bert;\rPoints=1\r\n"},
        {"CR CR LF: a line, then an empty one", "[Main]\nNickname=Anna\r\r\nWinlist=Anna;Bert;\n",
         "[Main]\nNickname=Anna\r\r\nWinlist=Anna;Bert;\nPoints=1\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = write(c.original);
        IniFile ini = load(path);
        EXPECT_EQ(ini.value(u"Main", u"Nickname"), u"Anna");
        EXPECT_EQ(ini.value(u"Main", u"Winlist"), u"Anna;Bert;");
        ini.set_value(u"Main", u"Points", QStringLiteral("1"));
        ASSERT_TRUE(ini.save());
        EXPECT_EQ(contents(path), c.saved);
    }
}

// Names in one list come from different programs: one Latin-1 name must not turn a UTF-8 name
// beside it into mojibake.
TEST_F(IniFileTest, DecidesTheEncodingForEachPartOfAListOnItsOwn) {
    const IniFile ini =
        load(write("[Main]\n"
                   "Winlist=Computer;Zo\xc3\xab;J\xfcrgen;;\n"
                   "Nickname=Zo\xc3\xab\n"
                   "Old=J\xfcrgen and Zo\xc3\xab\n"));
    EXPECT_EQ(ini.value(u"Main", u"Winlist"), QStringLiteral("Computer;Zo\u00eb;J\u00fcrgen;;"));
    EXPECT_EQ(ini.value(u"Main", u"Nickname"), QStringLiteral("Zo\u00eb"));
    // Without a ";" the value is one part, read as a whole as before.
    EXPECT_EQ(ini.value(u"Main", u"Old"), QStringLiteral("J\u00fcrgen and Zo\u00c3\u00ab"));
}

// A player who appends a section of their own finds its keys read, as value(), contains(),
// pairs() and set_value() all see one section in its parts.
TEST_F(IniFileTest, ARepeatedSectionIsOneSectionInItsParts) {
    const QString path = write("[Misc]\nqfall=on\n[Keys]\n1=Up\n[misc]\nscale=3\nQFALL=off\n");
    IniFile ini = load(path);
    EXPECT_EQ(ini.value(u"Misc", u"scale"), u"3");
    EXPECT_TRUE(ini.contains(u"MISC", u"Scale"));
    EXPECT_EQ(ini.value(u"Misc", u"qfall"), u"on");  // the first one written counts
    const std::vector<std::pair<QString, QString>> pairs = ini.pairs(u"Misc");
    EXPECT_EQ(pairs, (std::vector<std::pair<QString, QString>>{{"qfall", "on"}, {"scale", "3"}}));

    ini.set_value(u"Misc", u"scale", QStringLiteral("2"));  // where it stands
    ini.set_value(u"Misc", u"new", QStringLiteral("x"));    // into the first part
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(contents(path),
              "[Misc]\nqfall=on\nnew=x\n[Keys]\n1=Up\n[misc]\nscale=2\nQFALL=off\n");
}

// One rule for a key written twice, in one part of a section or in two: the first counts for
// every look-up; a later one that says something else is listed with its line, so that the
// player can be told; setting the key leaves it once. A repeat that says the same hides nothing.
TEST_F(IniFileTest, AKeyWrittenAgainCountsOnceIsListedAndIsSavedOnce) {
    const QString path = write(
        "stray=1\nstray=2\n"    // lines 1-2: before any section, never read
        "[Misc]\n"              // 3
        "repeat_delay=abc\n"    // 4
        "qfall=on\n"            // 5
        "Repeat_Delay=200\n"    // 6
        "qfall=\"on\"\n"        // 7: the same value
        "[Gamepad]\n"           // 8
        "a=drop\n"              // 9
        "A=pause\n"             // 10
        "[misc]\n"              // 11
        "REPEAT_DELAY=300\n");  // 12
    IniFile ini = load(path);
    EXPECT_EQ(ini.value(u"Misc", u"repeat_delay"), u"abc");
    EXPECT_EQ(ini.pairs(u"Gamepad"), (std::vector<std::pair<QString, QString>>{{"a", "drop"}}));
    using Repeat = IniFile::RepeatedKey;
    EXPECT_EQ(ini.repeated_keys(), (std::vector<Repeat>{{"Misc", "Repeat_Delay", 4, 6},
                                                        {"Gamepad", "A", 9, 10},
                                                        {"misc", "REPEAT_DELAY", 4, 12}}));

    ini.set_value(u"Misc", u"repeat_delay", QStringLiteral("250"));
    ini.set_value(u"Misc", u"qfall", QStringLiteral("on"));
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(contents(path),
              "stray=1\nstray=2\n[Misc]\nrepeat_delay=250\nqfall=on\n[Gamepad]\na=drop\nA=pause\n"
              "[misc]\n");
    // What the program does not set stays as the player wrote it, and is listed again.
    EXPECT_EQ(load(path).repeated_keys(), (std::vector<Repeat>{{"Gamepad", "A", 7, 8}}));
}

TEST_F(IniFileTest, ASectionOfAHundredThousandKeysListsEachOnceInOrder) {
    QByteArray text = "[Gamepad]\n";
    constexpr int keys = 100'000;
    for (int i = 0; i < keys; ++i) text += "button" + QByteArray::number(i) + "=drop\n";
    text += "BUTTON7=again, left out\n";
    const std::vector<std::pair<QString, QString>> pairs = load(write(text)).pairs(u"gamepad");
    ASSERT_EQ(pairs.size(), std::size_t{keys});
    EXPECT_EQ(pairs.front().first, u"button0");
    EXPECT_EQ(pairs.back().first, u"button99999");
    EXPECT_EQ(pairs[7].second, u"drop");
}

TEST_F(IniFileTest, SaveKeepsEveryLineItDoesNotChange) {
    const QByteArray original =
        "; written by hand\r\n"
        "[Main]\r\n"
        "Date=01/02/2026\r\n"
        "Comment=caf\xe9 ; kept as it was\r\n"
        "\r\n"
        "[Extra]\r\n"
        "Unknown=kept\r\n";
    const QString path = write(original);
    IniFile ini = load(path);
    ini.set_value(u"main", u"date", QStringLiteral("02/02/2026"));
    ini.set_value(u"Main", u"Nickname", QStringLiteral("Anna"));
    ini.set_value(u"Keys", u"1", QStringLiteral("Up"));
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(contents(path),
              "; written by hand\r\n"
              "[Main]\r\n"
              "Date=02/02/2026\r\n"
              "Comment=caf\xe9 ; kept as it was\r\n"
              "Nickname=Anna\r\n"
              "\r\n"
              "[Extra]\r\n"
              "Unknown=kept\r\n"
              "\r\n"
              "[Keys]\r\n"
              "1=Up\r\n");
}

TEST_F(IniFileTest, SavedValuesReadBackExactly) {
    const QString path = dir_.filePath(QStringLiteral("new.ini"));
    const QString values[] = {
        QStringLiteral("Anna;Computer;;"),
        QStringLiteral("  spaces around  "),
        QStringLiteral("\"quoted\""),
        QStringLiteral("J\u00e9r\u00f4me"),
        QStringLiteral("a=b"),
        QString(),
    };
    IniFile ini(path);
    ASSERT_TRUE(ini.load());  // a missing file is an empty one
    for (int i = 0; i < std::ssize(values); ++i) ini.set_value(u"S", QString::number(i), values[i]);
    ASSERT_TRUE(ini.save());
    const IniFile back = load(path);
    for (int i = 0; i < std::ssize(values); ++i)
        EXPECT_EQ(back.value(u"s", QString::number(i)), values[i]) << i;
    EXPECT_FALSE(contents(path).contains('\r'));
}

TEST_F(IniFileTest, RefusedSaveLeavesTheOldFileWhole) {
    const QByteArray original = "[Main]\nNickname=Anna\n";
    const QString path = write(original);
    IniFile ini = load(path);
    ini.set_value(u"Main", u"Nickname", QStringLiteral("Bert"));
    {
        const testing::RefusedWrites refused(dir_.path());
        const Result<> saved = ini.save();
        EXPECT_FALSE(saved);
        EXPECT_FALSE(saved.message().empty());
    }
    EXPECT_EQ(contents(path), original);
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{QStringLiteral("test.ini")});
}

TEST_F(IniFileTest, AFolderOrRandomBytesAreNoCrash) {
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("folder.ini")));
    IniFile folder(dir_.filePath(QStringLiteral("folder.ini")));
    EXPECT_FALSE(folder.exists());
    const Result<> loaded = folder.load();
    EXPECT_FALSE(loaded);
    EXPECT_FALSE(loaded.message().empty());
    EXPECT_FALSE(folder.save());

    QByteArray noise;
    for (int i = 0; i < 4096; ++i) noise += static_cast<char>((i * 7919 + i / 13) & 0xFF);
    const QString path = write(noise + "\n[Main]\nNickname=Anna\n");
    IniFile ini = load(path);
    EXPECT_EQ(ini.value(u"Main", u"Nickname"), u"Anna");
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(contents(path), noise + "\n[Main]\nNickname=Anna\n");
}

}  // namespace
}  // namespace kubrano::platform
