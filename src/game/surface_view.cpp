// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/surface_view.h"

#include <QPainter>

namespace kubrano::game {

SurfaceView::SurfaceView(const platform::Surface& surface, QWidget* parent)
    : QWidget(parent), surface_(surface) {
    // Every pixel is painted from the surface, so Qt need not clear the control first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SurfaceView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (surface_.empty()) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    painter.drawImage(0, 0, surface_.image());
    // A control larger than its surface shows black around it.
    if (width() > surface_.width()) {
        painter.fillRect(surface_.width(), 0, width() - surface_.width(), height(), Qt::black);
    }
    if (height() > surface_.height()) {
        painter.fillRect(0, surface_.height(), width(), height() - surface_.height(), Qt::black);
    }
}

}  // namespace kubrano::game
