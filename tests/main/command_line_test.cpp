// SPDX-License-Identifier: GPL-3.0-or-later
// The command line and the choice of the scale: what is understood, what is refused with a
// message, and where the scale comes from when none is given.

#include "main/command_line.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>
#include <QTemporaryDir>

#include "main/display_scale.h"
#include "main/settings_store.h"

namespace kubrano::frontend {
namespace {

TEST(CommandLine, UnderstandsScaleDemoAndHelpAndRefusesTheRest) {
    const struct {
        QStringList args;
        std::optional<int> scale;
        bool demo;
        bool help;
        const char* error_part;  // nullptr: no error
    } cases[] = {
        {{}, std::nullopt, false, false, nullptr},
        {{"--scale", "2"}, 2, false, false, nullptr},
        {{"--scale=4", "--demo"}, 4, true, false, nullptr},
        {{"-scale", "3"}, 3, false, false, nullptr},
        {{"--demo"}, std::nullopt, true, false, nullptr},
        {{"--help"}, std::nullopt, false, true, nullptr},
        {{"-h"}, std::nullopt, false, true, nullptr},
        {{"--scale", "5"}, std::nullopt, false, false, "not '5'"},
        {{"--scale", "0"}, std::nullopt, false, false, "not '0'"},
        {{"--scale", "1.5"}, std::nullopt, false, false, "not '1.5'"},
        {{"--scale"}, std::nullopt, false, false, "scale"},
        {{"--fullscreen"}, std::nullopt, false, false, "fullscreen"},
        {{"game.ini"}, std::nullopt, false, false, "'game.ini'"},
    };
    for (const auto& c : cases) {
        const CommandLine line = parse_command_line(QStringList{"kubrano"} + c.args);
        const QString label = c.args.join(' ');
        if (c.error_part) {
            EXPECT_TRUE(line.error.contains(QString::fromUtf8(c.error_part)))
                << label.toStdString() << ": " << line.error.toStdString();
            continue;
        }
        EXPECT_TRUE(line.error.isEmpty())
            << label.toStdString() << ": " << line.error.toStdString();
        EXPECT_EQ(line.scale, c.scale) << label.toStdString();
        EXPECT_EQ(line.demo, c.demo) << label.toStdString();
        EXPECT_EQ(line.help, c.help) << label.toStdString();
    }
    EXPECT_TRUE(usage_text().contains("--scale N"));
    EXPECT_TRUE(usage_text().contains("--demo"));
    EXPECT_TRUE(usage_text().contains("--version"));
}

// The line is read before the toolkit starts: the toolkit's own options are still in it, and
// help and the version must be found even beside a mistake.
TEST(CommandLine, PassesOverTheToolkitsOptionsAndFindsHelpAndVersionFirst) {
    const struct {
        QStringList args;
        std::optional<int> scale;
        bool help;
        bool version;
        const char* error_part;  // nullptr: no error
    } cases[] = {
        {{"-platform", "offscreen", "--scale", "2"}, 2, false, false, nullptr},
        {{"--platform", "xcb", "-style=fusion", "-reverse", "--demo"},
         std::nullopt,
         false,
         false,
         nullptr},
        {{"-display", ":1", "-name", "k", "-geometry", "10x10", "-title", "t"},
         std::nullopt,
         false,
         false,
         nullptr},
        {{"--version"}, std::nullopt, false, true, nullptr},
        {{"--fullscreen", "--version"}, std::nullopt, false, true, "fullscreen"},
        {{"--scale", "9", "--help"}, std::nullopt, true, false, "not '9'"},
        {{"-platform"}, std::nullopt, false, false, nullptr},
        {{"-platformx"}, std::nullopt, false, false, "platformx"},
    };
    for (const auto& c : cases) {
        const CommandLine line = parse_command_line(QStringList{"kubrano"} + c.args);
        const std::string label = c.args.join(' ').toStdString();
        EXPECT_EQ(line.help, c.help) << label;
        EXPECT_EQ(line.version, c.version) << label;
        if (c.error_part) {
            EXPECT_TRUE(line.error.contains(QString::fromUtf8(c.error_part)))
                << label << ": " << line.error.toStdString();
        } else {
            EXPECT_TRUE(line.error.isEmpty()) << label << ": " << line.error.toStdString();
            EXPECT_EQ(line.scale, c.scale) << label;
        }
    }
    EXPECT_EQ(version_line(), QStringLiteral("Kubrano v0.3 beta\n"));
    const char* argv[] = {"kubrano", "--scale", "\xc3\xa9"};
    EXPECT_EQ(arguments_of(3, argv), (QStringList{"kubrano", "--scale", QStringLiteral("\u00e9")}));
}

TEST(CommandLine, TakesAReplayToWatchButNotTogetherWithTheDemo) {
    const CommandLine watch =
        parse_command_line({"kubrano", "--scale", "2", "--replay", "replays/game.replay"});
    EXPECT_TRUE(watch.error.isEmpty()) << watch.error.toStdString();
    EXPECT_EQ(watch.replay, "replays/game.replay");
    EXPECT_TRUE(parse_command_line({"kubrano", "--replay"}).error.contains("replay"));
    EXPECT_TRUE(parse_command_line({"kubrano", "--demo", "--replay", "a.replay"})
                    .error.contains("cannot be used together"));
    EXPECT_TRUE(usage_text().contains("--replay FILE"));
}

TEST(DisplayScale, DefaultIsTheLargestThatKeepsTheWindowWithinHalfTheScreen) {
    const struct {
        int available, expected;
    } cases[] = {
        {0, 1},    {600, 1},  {1040, 1}, {1823, 1}, {1824, 2},
        {2100, 2}, {2736, 3}, {4320, 4}, {9000, 4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(default_scale(c.available, 456), c.expected) << c.available;
}

// The scale as the program chooses it: from the settings that the store read from the folder.
using frontend::choose_scale;
ScaleChoice choose_scale(std::optional<int> from_command_line, const QString& start_dir) {
    SettingsStore store(start_dir, {[] { return QStringLiteral("16/12/2026"); }, {}, {}, {}});
    Settings settings;
    Winlist winlist;
    play::KeyBindings bindings;
    store.restore(settings, winlist, bindings);
    return choose_scale(from_command_line, settings.scale, store.path());
}

TEST(DisplayScale, CommandLineWinsOverTheSettingsFileWhichWinsOverTheScreen) {
    QTemporaryDir dir;
    const auto write_ini = [&](const QByteArray& text) {
        QFile file(dir.filePath("kubrano.ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    // The headless screen is small: its default is 1.
    EXPECT_EQ(choose_scale(std::nullopt, dir.path()).factor, 1);
    write_ini("[Misc]\nqfall=on\nScale= 3 \n");
    EXPECT_EQ(choose_scale(std::nullopt, dir.path()).factor, 3);
    EXPECT_EQ(choose_scale(2, dir.path()).factor, 2);

    // A [Misc] that a player appended is read as part of the first.
    write_ini("[Misc]\nqfall=on\n[Keys]\n1=Up\n[Misc]\nscale=3\n");
    EXPECT_EQ(choose_scale(std::nullopt, dir.path()).factor, 3);
    // A settings file that is a pipe is passed over at once, not waited on.
    QFile::remove(dir.filePath("kubrano.ini"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("kubrano.ini")).constData(), 0600), 0);
    EXPECT_EQ(choose_scale(std::nullopt, dir.path()).factor, 1);
    QFile::remove(dir.filePath("kubrano.ini"));

    write_ini("[Misc]\nscale=huge\n");
    const ScaleChoice bad = choose_scale(std::nullopt, dir.path());
    EXPECT_EQ(bad.factor, 1);
    EXPECT_EQ(bad.problem, QStringLiteral("The scale (scale) \"huge\" under [Misc] in %1 is not a "
                                          "whole number from 1 to 4; the screen's own size "
                                          "chooses the scale.")
                               .arg(dir.filePath("kubrano.ini")));
    EXPECT_TRUE(choose_scale(4, dir.path()).problem.isEmpty());

    // An empty value is a key the player cleared, as for every checked option: the screen
    // chooses, without a word.
    write_ini("[Misc]\nscale=\nrepeat_delay=\n");
    const ScaleChoice cleared = choose_scale(std::nullopt, dir.path());
    EXPECT_EQ(cleared.factor, 1);
    EXPECT_TRUE(cleared.problem.isEmpty()) << cleared.problem.toStdString();
}

}  // namespace
}  // namespace kubrano::frontend
