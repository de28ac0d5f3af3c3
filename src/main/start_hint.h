// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A few words in the Gameline view, beside the gameline and above the game buttons, that tell a
// new player why "Start game" cannot be pressed yet. They show exactly while the button is shown
// and disabled, so they go as soon as a nickname enables it.

#include <QLabel>

class QPushButton;

namespace kubrano::frontend {

inline constexpr const char* start_hint_text = "Enter a nickname in Settings to enable Start game.";

class StartHint final : public QLabel {
  public:
    // Stands in the free strip right of the gameline, above the Pause button, in `parent`.
    StartHint(QPushButton& start_button, QWidget& parent);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void follow_button();

    QPushButton& button_;
};

}  // namespace kubrano::frontend
