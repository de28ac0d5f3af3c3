// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's command line: --scale N, --demo, --replay FILE and --help. Qt's own options
// (-platform and the like) are taken away by the application before this sees the rest.

#include <QString>
#include <QStringList>
#include <optional>

namespace kubrano::frontend {

struct CommandLine {
    std::optional<int> scale;  // --scale N
    bool demo = false;         // --demo
    QString replay;            // --replay FILE: the replay to watch
    bool help = false;         // --help or -h
    QString error;             // what was wrong, for the player; empty when all was understood
};

// `arguments` starts with the program's name, as QCoreApplication::arguments() does.
CommandLine parse_command_line(const QStringList& arguments);

// What --help prints.
QString usage_text();

// Exit status for a command line that was not understood.
inline constexpr int usage_error_status = 2;

}  // namespace kubrano::frontend
