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
}

bool AfterFirstPaint::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint) {
        watched->removeEventFilter(this);
        QTimer::singleShot(1, this, [this] {
            if (then_) std::exchange(then_, {})();
        });
    }
    return false;
}

}  // namespace kubrano::frontend
