// SPDX-License-Identifier: GPL-3.0-or-later
#include "main/short_list.h"

namespace kubrano::frontend {

// Joins the heading and the first five items with newlines; seven items end in "... and 2 more.",
// while five or fewer get no closing line.
QString short_list(const QString& heading, const QStringList& items) {
    QStringList lines{heading};
    lines << items.mid(0, listed_items);
    if (const qsizetype more = items.size() - listed_items; more == 1) {
        lines << QStringLiteral("... and 1 more.");
    } else if (more > 1) {
        lines << QStringLiteral("... and %1 more.").arg(more);
    }
    return lines.join(QLatin1Char('\n'));
}

}  // namespace kubrano::frontend
