// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Files the program names by the local time it made them, "YYYYMMDD-HHMMSS", with ".N" after the
// seconds for the second, third, ... file of one second: the replays
// ("20261216-203015-won.replay") and the kept copies of a damaged settings file
// ("kubrano.ini.damaged-20261216-203015.2"). The name alone dates such a file, so the files are
// sorted and thinned out without being opened. A name that does not read back this way (a
// player's own file, a look-alike whose month is 13) is not the program's: it is neither counted
// nor removed.

#include <QDate>
#include <QString>
#include <QStringView>
#include <QTime>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

namespace kubrano::frontend {

struct DatedName {
    QString name;  // the whole file name
    QDate date;
    QTime time;
    int n = 1;     // 1 for the plain form, N for ".N"
    QString tail;  // what follows the stamp and its ".N"
};

// "YYYYMMDD-HHMMSS".
QString date_stamp(const QDate& day, const QTime& time);

// `name` read as `head`, the stamp of a real day and time of day, ".N" with N from 2 (no leading
// zero) or nothing, and a tail; nothing when it is not such a name.
std::optional<DatedName> read_dated_name(const QString& name, QStringView head);

// head + stamp + tail, or with ".2", ".3", ... after the stamp when `folder` holds a file of that
// name already.
QString unused_dated_name(const std::filesystem::path& folder, const QString& head,
                          const QString& stamp, const QString& tail);

// The regular files in `folder` whose names read as dated after `head` and whose tail `own_tail`
// accepts, oldest first: by day and time, then by N. A folder that cannot be listed has none.
std::vector<DatedName> dated_files(const std::filesystem::path& folder, QStringView head,
                                   const std::function<bool(QStringView tail)>& own_tail);

}  // namespace kubrano::frontend
