// SPDX-License-Identifier: GPL-3.0-or-later
#include "main/replay_store.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include "play/replay_file.h"
#include "play/replay_load.h"
#include "play/replay_report.h"

namespace kubrano::frontend {

namespace {

const QString suffix = QStringLiteral(".replay");
const QString won_word = QStringLiteral("won");

// "2026-12-16T20:30:15" becomes "20261216-203015"; a date of another shape gives "replay".
QString date_stem(const std::string& date) {
    QString digits;
    for (const char c : date) {
        if (c >= '0' && c <= '9') digits += QLatin1Char(c);
    }
    if (digits.size() != 14) return QStringLiteral("replay");
    return digits.left(8) + QLatin1Char('-') + digits.mid(8);
}

bool is_won(const QString& name) {
    return name.endsWith(QLatin1Char('-') + won_word + suffix);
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

QStringList ReplayStore::names() const {
    if (unnamed_) return {};
    QStringList names =
        QDir(folder_).entryList({QLatin1Char('*') + suffix}, QDir::Files, QDir::Name);
    std::reverse(names.begin(), names.end());
    return names;
}

QString ReplayStore::unused_name(const play::Replay& replay) const {
    const QString stem = date_stem(replay.header.date);
    const QString end = QLatin1Char('-') + result_file_word(replay.summary.result) + suffix;
    QString name = stem + end;
    // Two games that start within one second (a start called off and made again) keep apart.
    for (int n = 2; QFileInfo::exists(QDir(folder_).filePath(name)); ++n)
        name = stem + QLatin1Char('.') + QString::number(n) + end;
    return name;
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
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(text.data(), static_cast<qint64>(text.size())) !=
            static_cast<qint64>(text.size()) ||
        !file.commit()) {
        return QStringLiteral("Unable to write the replay \"%1\": %2.")
            .arg(path, file.errorString());
    }
    remove_beyond_keep();
    return std::nullopt;
}

void ReplayStore::remove_beyond_keep() const {
    const QStringList all = names();
    for (int i = kept_games; i < all.size(); ++i) {
        if (!is_won(all[i])) QFile::remove(QDir(folder_).filePath(all[i]));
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
