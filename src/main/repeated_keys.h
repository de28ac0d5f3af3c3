// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A key written twice in a section of the settings file or of a theme: the first one counts
// (ini_file.h), and the player learns of every later one that the first hides.

#include <QString>
#include <QStringView>
#include <initializer_list>

namespace kubrano::platform {
class IniFile;
}

namespace kubrano::frontend {

// The message naming each key of these sections that comes again with another value, with
// both lines; empty when there is none.
QString repeated_keys_message(const platform::IniFile& file,
                              std::initializer_list<QStringView> sections);

}  // namespace kubrano::frontend
