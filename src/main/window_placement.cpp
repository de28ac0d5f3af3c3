// SPDX-License-Identifier: GPL-3.0-or-later
#include "main/window_placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <array>

namespace kubrano::frontend {

namespace {

// The start of a span of `length` inside [first, first + room), as near `wanted` as it can be;
// a span longer than the room starts where the room does.
int clamp_into(int wanted, int length, int first, int room) {
    return std::max(first, std::min(wanted, first + room - length));
}

QPoint clamp_into(QPoint wanted, QSize frame, const QRect& available) {
    return {clamp_into(wanted.x(), frame.width(), available.left(), available.width()),
            clamp_into(wanted.y(), frame.height(), available.top(), available.height())};
}

long long overlap(const QRect& a, const QRect& b) {
    const QRect common = a.intersected(b);
    return common.isEmpty() ? 0 : static_cast<long long>(common.width()) * common.height();
}

}  // namespace

QPoint game_window_position(std::optional<QRect> main_frame, QSize game_frame, QRect available) {
    if (!main_frame) {
        const QPoint centred(available.left() + (available.width() - game_frame.width()) / 2,
                             available.top() + (available.height() - game_frame.height()) / 2);
        return clamp_into(centred, game_frame, available);
    }
    const QRect& m = *main_frame;
    const int right = m.right() + 1, left = m.left() - game_frame.width();
    const int below = m.bottom() + 1, above = m.top() - game_frame.height();
    // Side by side first, as the fields read left to right beside the main window; then below and
    // above; then the corners. On a tie the earlier spot wins.
    const std::array<QPoint, 8> spots{{{right, m.top()},
                                       {left, m.top()},
                                       {m.left(), below},
                                       {m.left(), above},
                                       {right, above},
                                       {right, below},
                                       {left, above},
                                       {left, below}}};
    QPoint best;
    long long least = -1;
    for (const QPoint spot : spots) {
        const QPoint inside = clamp_into(spot, game_frame, available);
        const long long covered = overlap(QRect(inside, game_frame), m);
        if (least < 0 || covered < least) {
            best = inside;
            least = covered;
        }
    }
    return best;
}

GameWindowPlacement::GameWindowPlacement(const QWidget& main_window, QWidget& game_window)
    : QObject(&game_window), main_(main_window), game_(game_window) {
    game_.installEventFilter(this);
}

bool GameWindowPlacement::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &game_) return false;
    // The show event comes before the window reaches the screen, so it opens in its place.
    if (event->type() == QEvent::Show && !moved_by_player_) place();
    if (event->type() == QEvent::Hide && placed_at_ && game_.pos() != *placed_at_)
        moved_by_player_ = true;
    return false;
}

void GameWindowPlacement::place() {
    const QScreen* screen = main_.screen() ? main_.screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    // Before its first appearance the window's decorations are unknown, and Qt puts the window
    // itself where its frame should go: the main window's decorations, from the same window
    // manager, stand in for its own.
    const bool frame_known = game_.frameGeometry().size() != game_.size();
    const QSize frame = frame_known ? game_.frameGeometry().size()
                                    : game_.size() + main_.frameGeometry().size() - main_.size();
    std::optional<QRect> main_frame;
    if (main_.isVisible()) main_frame = main_.frameGeometry();
    const QPoint corner = game_window_position(main_frame, frame, screen->availableGeometry());
    const QPoint frame_offset = main_.geometry().topLeft() - main_.frameGeometry().topLeft();
    game_.move(frame_known ? corner : corner + frame_offset);
    placed_at_ = corner;
}

}  // namespace kubrano::frontend
