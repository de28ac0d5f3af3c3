// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs what a window's first frame does not need once that frame is on the screen.
//
// A timer started at show() would run too early: the window paints only when the display server
// has mapped it, and by then a short timer is long due and runs first, holding the frame back.
// So the wait starts at the first paint, and it is one millisecond, not zero: a zero timer runs
// before the painted frame has reached the X server.

#include <QObject>
#include <functional>

class QWidget;

namespace kubrano::frontend {

class AfterFirstPaint : public QObject {
  public:
    // How long a window that is not painted waits for it.
    static constexpr int unpainted_wait_ms = 1000;

    // `then` runs once, on the UI thread, after the first paint or after unpainted_wait_ms;
    // not at all when the window is gone before.
    AfterFirstPaint(QWidget& window, std::function<void()> then);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void run();

    std::function<void()> then_;
};

}  // namespace kubrano::frontend
