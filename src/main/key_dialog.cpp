// SPDX-License-Identifier: GPL-3.0-or-later
#include "main/key_dialog.h"

#include <qdrawutil.h>

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>

#include "main/fonts.h"
#include "main/key_names.h"
#include "platform/key_codes.h"

namespace kubrano::frontend {

// Without the window manager's frame: some window managers put a close box (and more) on every
// title bar whatever a window asks for, and the dialog must offer no way out but a key. It draws
// its own border and caption instead, above the label, inside the 297 x 87 pixels.
KeyDialog::KeyDialog(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("TForm3"));
    setWindowTitle(QStringLiteral("Key change"));
    setModal(true);
    setFixedSize(297, 87);
    setFocusPolicy(Qt::StrongFocus);
    auto* label = new QLabel(QStringLiteral("Press a key to change setting..."), this);
    label->setFont(sans_font_px(16));
    label->move(42, 31);
    label->adjustSize();
}

void KeyDialog::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    QPainter painter(this);
    qDrawWinPanel(&painter, rect(), palette(), false);
    const QRect caption(border_width, border_width, width() - 2 * border_width, caption_height);
    painter.fillRect(caption, palette().color(QPalette::Active, QPalette::Highlight));
    painter.setPen(palette().color(QPalette::Active, QPalette::HighlightedText));
    painter.setFont(sans_font_px(12, true));
    painter.drawText(caption.adjusted(caption_indent, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                     windowTitle());
}

bool KeyDialog::capture() {
    return exec() == QDialog::Accepted;
}

void KeyDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (const QScreen* screen =
            this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    setFocus(Qt::ActiveWindowFocusReason);
}

// Every key goes to FormKeyDown before the dialog's own handling could treat Tab as focus
// movement, or Escape and Enter as a way out.
bool KeyDialog::event(QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        FormKeyDown(*static_cast<QKeyEvent*>(event));
        return true;
    }
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();  // no shortcut of another window fires while a key is awaited
        return true;
    }
    return QDialog::event(event);
}

void KeyDialog::keyPressEvent(QKeyEvent* event) {
    FormKeyDown(*event);
}

void KeyDialog::FormKeyDown(QKeyEvent& event) {
    event.accept();
    const play::KeyCode code = platform::virtual_key_code(event);
    if (!key_dialog_accepts(code)) return;
    captured_key_ = code;
    accept();
}

// The window manager's close request is refused: the dialog has no way out but a key. (Its
// own accept() hides it without a close event.)
void KeyDialog::closeEvent(QCloseEvent* event) {
    event->ignore();
}

}  // namespace kubrano::frontend
