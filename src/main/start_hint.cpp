// SPDX-License-Identifier: GPL-3.0-or-later
#include "main/start_hint.h"

#include <QEvent>
#include <QPushButton>

namespace kubrano::frontend {

// Ties the label's visibility to a button that it does not own, by filtering that button's events.
// The constructor decides the first state itself, since no event has arrived by then.
StartHint::StartHint(QPushButton& start_button, QWidget& parent)
    : QLabel(QString::fromLatin1(start_hint_text), &parent), button_(start_button) {
    setObjectName(QStringLiteral("starthint"));
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    // Right of the gameline, in line with the game buttons below it.
    setGeometry(529, 250, 100, 72);
    button_.installEventFilter(this);
    follow_button();
}

bool StartHint::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &button_) {
        switch (event->type()) {
            case QEvent::EnabledChange:
            case QEvent::ShowToParent:
            case QEvent::HideToParent:
                follow_button();
                break;
            default:
                break;
        }
    }
    return QLabel::eventFilter(watched, event);
}

void StartHint::follow_button() {
    // isVisibleTo ignores whether the parent itself is on screen, so the hint is already right
    // when a hidden view opens.
    setVisible(button_.isVisibleTo(parentWidget()) && !button_.isEnabled());
}

}  // namespace kubrano::frontend
