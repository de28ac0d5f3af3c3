// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The replays folder beside kubrano.ini: each finished game written whole under its own name,
// the last games and every game the player won kept, older ones removed, and the recent ones
// listed for the main window.
//
// A file's name holds its start and its result ("20261216-203015-won.replay", dated_names.h),
// so that the keep rule needs no file opened. Files of other names in the folder are the
// player's: they are neither listed, nor counted, nor removed.

#include <QString>
#include <QStringList>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "play/replay.h"

namespace kubrano::frontend {

struct StoredReplay {
    QString path;
    play::ReplayHeader header;
    play::ReplaySummary summary;
    // The summary's figures can come from the file's events (play::summary_fits_events).
    bool figures_fit = true;
};

struct RecentReplays {
    std::vector<StoredReplay> replays;
    // Nonzero when the reading stopped at its limits after this many files, before the list
    // was full: older replays are not listed.
    int stopped_after = 0;
};

class ReplayStore {
  public:
    // Games kept whatever their result; won games are kept beyond these.
    static constexpr int kept_games = 100;

    // `start_dir` is the folder of kubrano.ini; `start_folder` the same in the file system's
    // bytes when known apart (settings_store.h).
    explicit ReplayStore(const QString& start_dir, const std::string& start_folder = {});

    const QString& folder() const { return folder_; }

    // Writes the replay atomically (a temporary name, then a rename) and removes what the keep
    // rule no longer keeps. On failure, the message for the player; nothing half written stays.
    std::optional<QString> keep(const play::Replay& replay);

    // The names of the replays kept, newest first by the start they record.
    QStringList names() const;
    // The list reads this many files and bytes at most, whatever the folder holds.
    static constexpr int recent_files_read = 100;
    static constexpr qint64 recent_bytes_read = qint64{64} << 20;

    // The newest `count` replays that can be read, newest first; unreadable ones are left out.
    // `stopping` is asked between two files, and ends the reading early when true.
    RecentReplays recent(int count, const std::function<bool()>& stopping = {}) const;

  private:
    std::filesystem::path folder_path() const;
    QString unused_name(const play::Replay& replay) const;
    void remove_beyond_keep() const;

    QString folder_;
    // A folder whose name Qt cannot spell (bytes that are not valid in the locale's encoding):
    // its replays would land in a folder of another name, so none are kept.
    bool unnamed_ = false;
};

// The word a file name gives each result.
QString result_file_word(play::ReplayResult result);

}  // namespace kubrano::frontend
