// SPDX-License-Identifier: GPL-3.0-or-later
// Each kind of option the "More settings..." dialog can hold, read from and written to the
// settings file: the values it takes, the fallback for what it does not, and the message then.

#include "main/option_table.h"

#include <gtest/gtest.h>

#include "option_fixtures.h"
#include "platform/ini_file.h"

namespace kubrano::frontend {
namespace {

// A file that exists only in memory: its path appears in the messages.
platform::IniFile file_with(const QString& key, const QString& text) {
    platform::IniFile file(QStringLiteral("/home/anna/kubrano.ini"));
    file.set_value(u"Test", key, text);
    return file;
}

TEST(OptionTable, EachKindReadsItsValuesAndFallsBackWithAMessage) {
    const struct {
        const char* key;
        const char* text;
        // The field's value after reading, as the file writes it.
        const char* read;
        const char* message;  // after "... in /home/anna/kubrano.ini is not "; empty for none
    } cases[] = {
        {"delay", "50", "50", ""},
        {"delay", "500", "500", ""},
        {"delay", "+70", "70", ""},
        {"delay", "49", "170", "a whole number from 50 to 500; 170 is used."},
        {"delay", "501", "170", "a whole number from 50 to 500; 170 is used."},
        {"delay", "1e2", "170", "a whole number from 50 to 500; 170 is used."},
        {"delay", "70 ms", "170", "a whole number from 50 to 500; 170 is used."},
        {"ghost", "on", "on", ""},
        {"ghost", "OFF", "off", ""},
        {"ghost", "yes", "off", "on or off; off is used."},
        {"strength", "hard", "hard", ""},
        {"strength", "Master", "master", ""},
        {"strength", "brutal", "normal", "one of easy, normal, hard or master; normal is used."},
        // An empty value is a key the player cleared: the fallback, without a word, for every
        // kind (and for the scale, display_scale.h).
        {"delay", "", "170", ""},
        {"ghost", "", "off", ""},
        {"strength", "", "normal", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.key << "=" << c.text);
        Settings settings;
        const QStringList problems =
            read_options(file_with(QString::fromUtf8(c.key), c.text), settings, test_options());

        platform::IniFile written(QStringLiteral("/unused"));
        write_options(written, settings, test_options());
        EXPECT_EQ(written.value(u"Test", QString::fromUtf8(c.key)), c.read);
        if (*c.message == '\0') {
            EXPECT_TRUE(problems.isEmpty()) << problems.join("\n").toStdString();
        } else {
            ASSERT_EQ(problems.size(), 1);
            EXPECT_TRUE(
                problems[0].startsWith(QStringLiteral("The test %1 (%1) \"%2\" under [Test] "
                                                      "in /home/anna/kubrano.ini is not ")
                                           .arg(c.key, c.text)))
                << problems[0].toStdString();
            EXPECT_TRUE(problems[0].endsWith(c.message)) << problems[0].toStdString();
        }
    }
}

// The message names the key and quotes no more than the start of a long value: a value of up to
// 40 characters whole, a longer one by its first 40 and the count of the rest.
TEST(OptionTable, AMessageNamesTheKeyAndQuotesALongValueShort) {
    const struct {
        QString text;
        QString quoted;
    } cases[] = {
        {QString(40, u'9'), u'"' + QString(40, u'9') + u'"'},
        {QString(41, u'9'), u'"' + QString(40, u'9') + QStringLiteral("...\" (and 1 more byte)")},
        {QString(platform::IniFile::max_value_length, u'x'),
         u'"' + QString(40, u'x') + QStringLiteral("...\" (and 983 more bytes)")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.size());
        Settings settings;
        const QStringList problems =
            read_options(file_with(QStringLiteral("delay"), c.text), settings, test_options());
        EXPECT_EQ(problems, QStringList{QStringLiteral("The test delay (delay) %1 under [Test] in "
                                                       "/home/anna/kubrano.ini is not a whole "
                                                       "number from 50 to 500; 170 is used.")
                                            .arg(c.quoted)});
    }
}

// Every option not in the file takes its fallback, whatever the settings held before.
TEST(OptionTable, AFileWithoutTheKeysGivesEveryFallback) {
    Settings settings;
    settings.quick_fall = true;
    settings.nickname = QStringLiteral("hard");
    settings.effects_volume = 3;
    EXPECT_TRUE(read_options(platform::IniFile(QStringLiteral("/none")), settings, test_options())
                    .isEmpty());
    EXPECT_FALSE(settings.quick_fall);
    EXPECT_EQ(settings.nickname, u"normal");
    EXPECT_EQ(settings.effects_volume, 170);
}

}  // namespace
}  // namespace kubrano::frontend
