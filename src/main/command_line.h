// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's command line: --scale N, --demo, --help and --version. It is read before the
// toolkit starts, so that help, the version and a mistyped option need no display; the
// toolkit's own options (-platform, -style and the like) are passed over here and left to it.

#include <QString>
#include <QStringList>
#include <optional>

namespace kubrano::frontend {

struct CommandLine {
    std::optional<int> scale;  // --scale N
    bool demo = false;         // --demo
    bool help = false;         // --help or -h
    bool version = false;      // --version
    QString error;             // what was wrong, for the player; empty when all was understood
};

// `arguments` is the whole command line, the program's name first. Help and the version are
// found even beside an option that is not understood.
CommandLine parse_command_line(const QStringList& arguments);

// The command line as main() receives it, before the toolkit takes its own options away.
QStringList arguments_of(int argc, const char* const* argv);

// What --help prints.
QString usage_text();
// What --version prints.
QString version_line();

// Exit status for a command line that was not understood.
inline constexpr int usage_error_status = 2;

}  // namespace kubrano::frontend
