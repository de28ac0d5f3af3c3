// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A drawing control: shows one off-screen surface, drawn from its top-left corner and clipped
// to the control. Presenting a surface schedules a repaint of the control that shows it.

#include <QWidget>

#include "platform/surface.h"

namespace kubrano::game {

class SurfaceView : public QWidget {
  public:
    SurfaceView(const platform::Surface& surface, QWidget* parent);

    // The surface changed: repaint at the next chance.
    void present() { update(); }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    const platform::Surface& surface_;
};

}  // namespace kubrano::game
