// SPDX-License-Identifier: GPL-3.0-or-later
#include "main/replay_browser.h"

#include <QFile>
#include <QMenu>
#include <QTextEdit>
#include <thread>

#include "main/main_window.h"
#include "main/replay_list_dialog.h"
#include "main/replay_watch.h"
#include "main/session.h"
#include "play/replay_load.h"

namespace kubrano::frontend {

// Leads the player from the game line's context menu to a list of recent replays and on to
// watching one. A path chosen in the list is loaded by watch_file() and handed to watch(), which
// turns it down while a game is on. watch_ holds the one replay being watched, and the window is
// told when watching starts and ends.
ReplayBrowser::ReplayBrowser(Session& session, MainWindow& window)
    : session_(session), window_(window) {
    QTextEdit* gameline = window_.gameline_view();
    gameline->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(gameline, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { context_menu(at); });
}

ReplayBrowser::~ReplayBrowser() = default;

void ReplayBrowser::context_menu(const QPoint& at) {
    QTextEdit* gameline = window_.gameline_view();
    // The caller owns the standard menu, so it is made anew for each request and goes, with the
    // added action, when this call ends.
    std::unique_ptr<QMenu> menu(gameline->createStandardContextMenu(at));
    menu->addSeparator();
    QAction* recent = menu->addAction(QStringLiteral("Recent replays..."));
    connect(recent, &QAction::triggered, this, [this] { show_recent(); });
    // The point counts from the viewport, not from the frame around it, so the viewport maps it to
    // the screen.
    menu->exec(gameline->viewport()->mapToGlobal(at));
}

void ReplayBrowser::show_recent() {
    ReplayListDialog dialog(&window_, [this](const QString& path) {
        if (std::optional<QString> problem = watch_file(path)) session_.show_message(*problem);
    });
    // The files are read on a thread of their own, so that the dialog answers meanwhile; the
    // thread is asked to stop and joined before the dialog goes.
    std::jthread reader([&dialog, store = session_.replays()](const std::stop_token& stop) {
        // The listing can ask whether it should stop, so that closing the dialog early need not
        // wait for every file.
        RecentReplays found =
            store.recent(ReplayListDialog::listed, [&stop] { return stop.stop_requested(); });
        // Widgets may be touched only on their own thread, so the result is queued for the
        // dialog's event loop. If the dialog has gone by then, Qt drops the call.
        QMetaObject::invokeMethod(
            &dialog,
            [&dialog, found = std::move(found)]() mutable {
                dialog.show_replays(std::move(found));
            },
            Qt::QueuedConnection);
    });
    dialog.exec();
}

std::optional<QString> ReplayBrowser::watch_file(const QString& path) {
    play::ReplayRead read = play::load_replay(QFile::encodeName(path).toStdString());
    if (!read.replay) return QString::fromStdString(read.message);
    // From here on no problem is returned: when a game is on, watch() shows its own message.
    watch(std::move(*read.replay));
    return std::nullopt;
}

void ReplayBrowser::watch(play::Replay replay) {
    if (session_.game_on()) {
        session_.show_message(QStringLiteral("A replay can be watched once the game is over."));
        return;
    }
    // The old watch is closed before the window is marked as watching, so that a report of its end
    // cannot clear the new mark.
    if (watch_) watch_->close();
    watch_ = std::make_unique<ReplayWatch>(session_, std::move(replay));
    // Set before start(), so that an end during the start is noticed too.
    watch_->set_on_closed([this] { watch_closed(); });
    window_.set_watching(true);
    watch_->start();
}

// release() empties watch_ at once, which makes room for another watch, while deleteLater() leaves
// the old one alive until control is back in the event loop.
void ReplayBrowser::watch_closed() {
    window_.set_watching(false);
    // The watch is in the middle of one of its own calls.
    if (watch_) watch_.release()->deleteLater();
}

}  // namespace kubrano::frontend
