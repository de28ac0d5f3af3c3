// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The key dialog ("Key change"): waits, modally, for one key that can be bound. Every other key
// is ignored, and no key leaves it except an acceptable one: Escape, Enter and Alt are ordinary
// keys here, and Tab moves no focus.

#include <QDialog>

#include "play/key_bindings.h"

class QKeyEvent;

namespace kubrano::frontend {

class KeyDialog : public QDialog {
    Q_OBJECT

  public:
    explicit KeyDialog(QWidget* parent = nullptr);

    // Shows the dialog modally until a key is accepted; true when one was.
    bool capture();

    // The last key accepted; 0 before the first.
    play::KeyCode captured_key() const { return captured_key_; }

  protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    // The dialog's own frame: a raised border and a caption strip that ends above the label.
    static constexpr int border_width = 2;
    static constexpr int caption_height = 20;
    static constexpr int caption_indent = 6;

    void FormKeyDown(QKeyEvent& event);

    play::KeyCode captured_key_ = 0;
};

}  // namespace kubrano::frontend
