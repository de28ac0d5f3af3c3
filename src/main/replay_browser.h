// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window's way to the replays: the gameline view's context menu lists the recent ones,
// and one replay at a time is watched in a game window of its own, while the main window's
// buttons that start, pause or stop a game rest.

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

#include "play/replay.h"

class QPoint;

namespace kubrano::frontend {

class MainWindow;
class ReplayWatch;
class Session;

class ReplayBrowser final : public QObject {
  public:
    ReplayBrowser(Session& session, MainWindow& window);
    ~ReplayBrowser() override;

    // Reads the file and watches it; a file that cannot be played gives the message instead.
    std::optional<QString> watch_file(const QString& path);
    // Nothing is watched while a game is on: the player is told so.
    void watch(play::Replay replay);
    // The list of recent replays, in a dialog over the main window.
    void show_recent();
    ReplayWatch* watching() { return watch_.get(); }

  private:
    void context_menu(const QPoint& at);
    void watch_closed();

    Session& session_;
    MainWindow& window_;
    std::unique_ptr<ReplayWatch> watch_;
};

}  // namespace kubrano::frontend
