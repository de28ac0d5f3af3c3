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
        "Later=a second Main section is never looked at\r\n");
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
        {"Main", "Later", ""},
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
        QString error;
        EXPECT_FALSE(ini.save(&error));
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_EQ(contents(path), original);
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{QStringLiteral("test.ini")});
}

TEST_F(IniFileTest, AFolderOrRandomBytesAreNoCrash) {
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("folder.ini")));
    IniFile folder(dir_.filePath(QStringLiteral("folder.ini")));
    QString error;
    EXPECT_FALSE(folder.exists());
    EXPECT_FALSE(folder.load(&error));
    EXPECT_FALSE(error.isEmpty());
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
