// SPDX-License-Identifier: GPL-3.0-or-later
#include "main/command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

#include "main/display_scale.h"

namespace kubrano::frontend {

namespace {

const QString scale_name = QStringLiteral("scale");
const QString demo_name = QStringLiteral("demo");
const QString replay_name = QStringLiteral("replay");

}  // namespace

CommandLine parse_command_line(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, {});
    const QCommandLineOption scale(scale_name, {}, QStringLiteral("N"));
    const QCommandLineOption demo(demo_name, {});
    const QCommandLineOption replay(replay_name, {}, QStringLiteral("FILE"));
    parser.addOptions({help, scale, demo, replay});

    CommandLine result;
    if (!parser.parse(arguments)) {
        result.error = parser.errorText();
        return result;
    }
    if (!parser.positionalArguments().isEmpty()) {
        result.error = QStringLiteral("Unexpected argument '%1'.")
                           .arg(parser.positionalArguments().constFirst());
        return result;
    }
    result.help = parser.isSet(help);
    result.demo = parser.isSet(demo);
    if (parser.isSet(replay)) {
        result.replay = parser.values(replay).constLast();
        if (result.demo) {
            result.error = QStringLiteral("--demo and --replay cannot be used together.");
            return result;
        }
    }
    if (parser.isSet(scale)) {
        const QString value = parser.values(scale).constLast();
        result.scale = parse_scale(value);
        if (!result.scale) {
            result.error =
                QStringLiteral("The scale must be a whole number from %1 to %2, not '%3'.")
                    .arg(min_scale)
                    .arg(max_scale)
                    .arg(value);
        }
    }
    return result;
}

QString usage_text() {
    return QStringLiteral(
        "Usage: kubrano [--scale N] [--demo | --replay FILE]\n"
        "A falling-block puzzle game against a computer opponent. Settings and the winlist are\n"
        "kept in kubrano.ini in the folder the game starts in.\n"
        "\n"
        "  --scale N   draw the whole game N times as large (1 to 4); also \"scale=N\" under\n"
        "              [Misc] in kubrano.ini. The default fits the main window into half of\n"
        "              the screen's height.\n"
        "  --demo      let the computer play both sides, game after game; nothing is recorded\n"
        "              or saved. Any key or click stops it.\n"
        "  --replay FILE\n"
        "              watch a recorded game again in the game window (Space pauses, S steps,\n"
        "              1, 2 and 4 set the speed, Esc closes). Every game played is recorded\n"
        "              in the replays folder beside kubrano.ini.\n"
        "  -h, --help  show this text.\n");
}

}  // namespace kubrano::frontend
