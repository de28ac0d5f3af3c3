// SPDX-License-Identifier: GPL-3.0-or-later
#include "main/repeated_keys.h"

#include <QStringList>
#include <algorithm>

#include "base/short_quote.h"
#include "main/short_list.h"
#include "platform/ini_file.h"

namespace kubrano::frontend {

// Turns the file's repeated keys into one message for the player. Only repeats in the given
// sections are kept, and each becomes a line with the number of the later line and of the one that
// counts.
QString repeated_keys_message(const platform::IniFile& file,
                              std::initializer_list<QStringView> sections) {
    QStringList items;
    for (const platform::IniFile::RepeatedKey& repeat : file.repeated_keys()) {
        const bool read = std::ranges::any_of(sections, [&](QStringView section) {
            // Case is ignored, so a section written [misc] still matches "Misc".
            return section.compare(repeat.section, Qt::CaseInsensitive) == 0;
        });
        if (!read) continue;
        // A key can be as long as the file: only its start is quoted.
        items << QStringLiteral("%1 under [%2] again in line %3; the one in line %4 is used.")
                     .arg(QString::fromStdString(base::short_quote(repeat.key.toStdString())),
                          repeat.section)
                     .arg(repeat.line)
                     .arg(repeat.first_line);
    }
    // Without this check the heading would be shown with nothing under it.
    if (items.isEmpty()) return {};
    return short_list(
        QStringLiteral("%1 names some keys more than once, and only the first of each counts:")
            .arg(file.path()),
        items);
}

}  // namespace kubrano::frontend
