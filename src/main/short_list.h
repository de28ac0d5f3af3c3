// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A message that lists what went wrong, item by item, but never more than fits a message box: a
// hand-edited or generated settings file may hold thousands of faulty lines.

#include <QString>
#include <QStringList>

namespace kubrano::frontend {

inline constexpr int listed_items = 5;

// The heading, then at most `listed_items` items, one a line, then how many more there are.
QString short_list(const QString& heading, const QStringList& items);

}  // namespace kubrano::frontend
