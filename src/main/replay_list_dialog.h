// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Recent replays": the newest games of the replays folder, one row each with its date, the
// names, the result and the length; under the list the chosen game's statistics, and a button to
// watch it. The list may come after the dialog shows, read elsewhere.

#include <QDialog>
#include <functional>
#include <vector>

#include "main/replay_store.h"

class QLabel;
class QPushButton;
class QTreeWidget;

namespace kubrano::frontend {

class ReplayListDialog final : public QDialog {
  public:
    // How many of the newest replays are listed.
    static constexpr int listed = 50;

    // `watch` is given the chosen replay's file. The dialog says that it reads the replays
    // until show_replays() gives them.
    ReplayListDialog(QWidget* parent, std::function<void(const QString& path)> watch);
    ReplayListDialog(RecentReplays replays, QWidget* parent,
                     std::function<void(const QString& path)> watch);

    void show_replays(RecentReplays replays);

    QTreeWidget* list() const { return list_; }
    QLabel* statistics() const { return statistics_; }
    QPushButton* watch_button() const { return watch_button_; }

  private:
    // The row of a replay that is chosen, or -1.
    int chosen_row() const;
    void show_chosen();
    void watch_chosen();

    std::vector<StoredReplay> replays_;
    std::function<void(const QString&)> watch_;
    QTreeWidget* list_ = nullptr;
    QLabel* statistics_ = nullptr;
    QPushButton* watch_button_ = nullptr;
};

// A row's texts: date, player, computer, result, length. A replay whose figures cannot be
// true shows no length, and says so in place of its result.
QStringList replay_row(const StoredReplay& replay);

}  // namespace kubrano::frontend
