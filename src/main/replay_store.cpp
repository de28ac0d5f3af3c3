// SPDX-License-Identifier: GPL-3.0-or-later
#include "main/replay_store.h"

#include <QDateTime>
#include <QDir>
#include <QSaveFile>

#include "main/dated_names.h"
#include "play/replay_file.h"
#include "play/replay_load.h"
#include "play/replay_report.h"

namespace kubrano::frontend {

namespace {

const QString suffix = QStringLiteral(".replay");
const QString won_word = QStringLiteral("won");

// What follows a replay's stamp: "-" + the result's word + ".replay".
QString replay_tail(play::ReplayResult result) {
    return QLatin1Char('-') + result_file_word(result) + suffix;
}

bool is_replay_tail(QStringView tail) {
    using play::ReplayResult;
    for (const ReplayResult result : {ReplayResult::player_won, ReplayResult::computer_won,
                                      ReplayResult::stopped, ReplayResult::unfinished}) {
        if (tail == replay_tail(result)) return true;
    }
    return false;
}

// The game's start as the header records it, "2026-12-16T20:30:15"; a header of another shape
// is named by the time it is kept, so that every replay has a name the keep rule knows.
QString start_stamp(const std::string& date) {
    const QString text = QString::fromStdString(date);
    const QDate day = QDate::fromString(text.left(10), Qt::ISODate);
    const QTime time = QTime::fromString(text.mid(10), QStringLiteral("'T'HH:mm:ss"));
    if (text.size() == 19 && day.isValid() && time.isValid()) return date_stamp(day, time);
    const QDateTime now = QDateTime::currentDateTime();
    return date_stamp(now.date(), now.time());
}

}  // namespace

QString result_file_word(play::ReplayResult result) {
    switch (result) {
        case play::ReplayResult::player_won:
            return won_word;
        case play::ReplayResult::computer_won:
            return QStringLiteral("lost");
        case play::ReplayResult::stopped:
            return QStringLiteral("stopped");
        case play::ReplayResult::unfinished:
            break;
    }
    return QStringLiteral("unfinished");
}

ReplayStore::ReplayStore(const QString& start_dir, const std::string& start_folder)
    : folder_(QDir(start_dir).filePath(QStringLiteral("replays"))),
      unnamed_(!start_folder.empty() &&
               QFile::encodeName(start_dir).toStdString() != start_folder) {}

std::filesystem::path ReplayStore::folder_path() const {
    return QFile::encodeName(folder_).toStdString();
}

QStringList ReplayStore::names() const {
    if (unnamed_) return {};
    QStringList names;
    for (const DatedName& file : dated_files(folder_path(), {}, is_replay_tail))
        names.prepend(file.name);
    return names;
}

QString ReplayStore::unused_name(const play::Replay& replay) const {
    // Two games that start within one second (a start called off and made again) keep apart.
    return unused_dated_name(folder_path(), {}, start_stamp(replay.header.date),
                             replay_tail(replay.summary.result));
}

std::optional<QString> ReplayStore::keep(const play::Replay& replay) {
    if (unnamed_)
        return QStringLiteral(
                   "Unable to keep replays in \"%1\": the folder's name is not valid in this "
                   "system's encoding.")
            .arg(folder_);
    if (!QDir().mkpath(folder_))
        return QStringLiteral("Unable to make the replays folder \"%1\".").arg(folder_);
    const QString path = QDir(folder_).filePath(unused_name(replay));
    QSaveFile file(path);
    const std::string text = play::replay_text(replay);
    // The flush is asked for on its own: the commit of this Qt flushes what is still buffered
    // but overlooks a failure there (a full disk), and would put an empty replay in place.
    const bool written = file.open(QIODevice::WriteOnly) &&
                         file.write(text.data(), static_cast<qint64>(text.size())) ==
                             static_cast<qint64>(text.size()) &&
                         file.flush() && file.commit();
    if (!written) {
        const QString why = file.errorString();
        file.cancelWriting();
        return QStringLiteral("Unable to write the replay \"%1\": %2.").arg(path, why);
    }
    remove_beyond_keep();
    return std::nullopt;
}

void ReplayStore::remove_beyond_keep() const {
    const std::vector<DatedName> oldest_first = dated_files(folder_path(), {}, is_replay_tail);
    const auto beyond = static_cast<std::ptrdiff_t>(oldest_first.size()) - kept_games;
    for (std::ptrdiff_t i = 0; i < beyond; ++i) {
        const DatedName& file = oldest_first[static_cast<std::size_t>(i)];
        std::error_code error;
        if (file.tail != replay_tail(play::ReplayResult::player_won))
            std::filesystem::remove(folder_path() / QFile::encodeName(file.name).toStdString(),
                                    error);
    }
}

RecentReplays ReplayStore::recent(int count, const std::function<bool()>& stopping) const {
    RecentReplays found;
    int files = 0;
    qint64 bytes = 0;
    for (const QString& name : names()) {
        if (static_cast<int>(found.replays.size()) >= count || (stopping && stopping())) break;
        const QString path = QDir(folder_).filePath(name);
        // Files that fail to read (up to 32 MB each) must not make the list take minutes.
        bytes += QFileInfo(path).size();
        if (files == recent_files_read || bytes > recent_bytes_read) {
            found.stopped_after = files;
            break;
        }
        ++files;
        play::ReplayRead read = play::load_replay(QFile::encodeName(path).toStdString());
        if (!read.replay) continue;
        const bool fit = play::summary_fits_events(*read.replay);
        found.replays.push_back({path, std::move(read.replay->header), read.replay->summary, fit});
    }
    return found;
}

}  // namespace kubrano::frontend
