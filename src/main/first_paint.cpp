// SPDX-License-Identifier: GPL-3.0-or-later
#include "main/first_paint.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <utility>

namespace kubrano::frontend {

AfterFirstPaint::AfterFirstPaint(QWidget& window, std::function<void()> then)
    : QObject(&window), then_(std::move(then)) {
    window.installEventFilter(this);
    // A window that is not painted soon (started minimised, or on another desktop) gets the
    // rest all the same.
    QTimer::singleShot(unpainted_wait_ms, this, [this] { run(); });
}

bool AfterFirstPaint::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint) {
        watched->removeEventFilter(this);
        QTimer::singleShot(1, this, [this] { run(); });
    }
    return false;
}

void AfterFirstPaint::run() {
    if (then_) std::exchange(then_, {})();
}

}  // namespace kubrano::frontend
