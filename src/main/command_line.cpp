// SPDX-License-Identifier: GPL-3.0-or-later
#include "main/command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <algorithm>
#include <array>
#include <initializer_list>

#include "main/display_scale.h"
#include "main/main_window.h"

namespace kubrano::frontend {

namespace {

// Reads the program's own options from a list of arguments and supplies the help and version
// texts. The toolkit's options are dropped first, then help and version are looked up by plain
// comparison, and only then does Qt's parser check the rest. The first problem found ends the
// reading and is handed back as text in the result, so the caller decides what to print.
const QString scale_name = QStringLiteral("scale");
const QString demo_name = QStringLiteral("demo");

// The toolkit's own options, which it takes away from the command line when it starts; those
// that take the next argument as their value come first.
constexpr std::array toolkit_options_with_value{"platform",
                                                "platformpluginpath",
                                                "platformtheme",
                                                "plugin",
                                                "qwindowgeometry",
                                                "geometry",
                                                "qwindowtitle",
                                                "title",
                                                "qwindowicon",
                                                "icon",
                                                "session",
                                                "display",
                                                "name",
                                                "visual",
                                                "style",
                                                "stylesheet",
                                                "qmljsdebugger"};
// These stand alone: the argument after one of them is kept.
constexpr std::array toolkit_switches{"reverse", "testability", "widgetcount",
                                      "sync",    "nograb",      "dograb"};

bool is_any_of(const QString& name, const auto& names) {
    return std::ranges::any_of(names, [&](const char* n) { return name == QLatin1String(n); });
}

// The arguments without the toolkit's options. The toolkit takes "-name" and "--name" alike,
// and "-style=fusion" as well as "-style fusion".
QStringList without_toolkit_options(const QStringList& arguments) {
    QStringList kept;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        // Words without a dash stay, so that a stray one reaches the parser and is reported.
        if (i == 0 || !arg.startsWith(u'-')) {
            kept << arg;
            continue;
        }
        // "--style=fusion" loses two dashes and everything from the equals sign on, which leaves
        // "style".
        const QString name =
            arg.mid(arg.startsWith(QLatin1String("--")) ? 2 : 1).section(u'=', 0, 0);
        const bool inline_value = arg.contains(u'=');
        if (is_any_of(name, toolkit_options_with_value)) {
            // For "-style fusion" the next argument is skipped too; otherwise "fusion" would be
            // reported as unexpected. As the last argument, the option just ends the loop.
            if (!inline_value) ++i;  // its value
        } else if (!is_any_of(name, toolkit_switches)) {
            // An option in neither list may be ours or a typing mistake; the parser tells which.
            kept << arg;
        }
    }
    return kept;
}

// Only whole arguments match, and the program's name is left out of the search.
bool asks_for(const QStringList& arguments, std::initializer_list<const char*> spellings) {
    return std::ranges::any_of(arguments.mid(1), [&](const QString& arg) {
        return std::ranges::any_of(spellings,
                                   [&](const char* s) { return arg == QLatin1String(s); });
    });
}

}  // namespace

QStringList arguments_of(int argc, const char* const* argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

// Returns early on an error, with the scale and demo fields still at their defaults; a bad scale
// value is noticed last, when demo is already set.
CommandLine parse_command_line(const QStringList& all_arguments) {
    const QStringList arguments = without_toolkit_options(all_arguments);
    QCommandLineParser parser;
    // Makes "-scale 2" mean "--scale 2"; by default Qt would read the single dash as a cluster of
    // one-letter options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, {});
    const QCommandLineOption version(QStringLiteral("version"), {});
    const QCommandLineOption scale(scale_name, {}, QStringLiteral("N"));
    const QCommandLineOption demo(demo_name, {});
    parser.addOptions({help, version, scale, demo});

    CommandLine result;
    // Set before parsing, so that the early returns below keep both answers.
    result.help = asks_for(arguments, {"--help", "-help", "-h"});
    result.version = asks_for(arguments, {"--version", "-version"});
    // parse() reports failure through its result, whereas process() would print the error and exit
    // by itself.
    if (!parser.parse(arguments)) {
        result.error = parser.errorText();
        return result;
    }
    if (!parser.positionalArguments().isEmpty()) {
        result.error = QStringLiteral("Unexpected argument '%1'.")
                           .arg(parser.positionalArguments().constFirst());
        return result;
    }
    result.demo = parser.isSet(demo);
    if (parser.isSet(scale)) {
        // When the option is repeated the last one counts: "--scale 2 --scale 3" gives 3.
        const QString value = parser.values(scale).constLast();
        result.scale = parse_scale(value);
        if (!result.scale) {
            // The player's text is filled in last, so a "%1" typed in it is not replaced by a
            // later number.
            result.error =
                QStringLiteral("The scale must be a whole number from %1 to %2, not '%3'.")
                    .arg(min_scale)
                    .arg(max_scale)
                    .arg(value);
        }
    }
    return result;
}

QString version_line() {
    return QString::fromLatin1(main_window_caption) + u'\n';
}

// The range 1 to 4 is written out here, while the error message takes it from min_scale and
// max_scale; change them together.
QString usage_text() {
    return QStringLiteral(
        "Usage: kubrano [--scale N] [--demo] [--version] [--help]\n"
        "A falling-block puzzle game against a computer opponent. Settings and the winlist are\n"
        "kept in kubrano.ini in the folder the game starts in.\n"
        "\n"
        "  --scale N   draw the whole game N times as large (1 to 4); also \"scale=N\" under\n"
        "              [Misc] in kubrano.ini. The default fits the main window into half of\n"
        "              the screen's height.\n"
        "  --demo      let the computer play both sides, game after game; nothing is recorded\n"
        "              or saved. Any key or click stops it.\n"
        "  --version   show the version.\n"
        "  -h, --help  show this text.\n");
}

}  // namespace kubrano::frontend
