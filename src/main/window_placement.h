// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the game window opens: beside the main window where it fits, otherwise where it covers
// the least of the main window, and always wholly inside the screen's available area, so that
// no part of a field is cut off at any scale. All rectangles are window frames (decorations
// included) in the screen's device-independent pixels, the ones Qt moves windows in.

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>

class QWidget;

namespace kubrano::frontend {

// The top-left corner for a frame of `game_frame` beside `main_frame` inside `available`;
// without a main window on the screen (the demo), the centre of `available`. A frame larger
// than `available` starts at its top-left corner, which shows the most of it.
QPoint game_window_position(std::optional<QRect> main_frame, QSize game_frame, QRect available);

// Places the game window each time it opens, until the player moves it: a window that the
// player put somewhere stays there. Lives as a child of the game window.
class GameWindowPlacement final : public QObject {
  public:
    GameWindowPlacement(const QWidget& main_window, QWidget& game_window);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void place();

    const QWidget& main_;
    QWidget& game_;
    std::optional<QPoint> placed_at_;
    bool moved_by_player_ = false;
};

}  // namespace kubrano::frontend
