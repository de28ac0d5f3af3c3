// SPDX-License-Identifier: GPL-3.0-or-later
#include "main/display_scale.h"

#include <QtGui/private/qhighdpiscaling_p.h>

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "main/main_window.h"
#include "main/settings_store.h"

namespace kubrano::frontend {

std::optional<int> parse_scale(const QString& text) {
    bool ok = false;
    const int factor = text.trimmed().toInt(&ok);
    if (!ok || factor < min_scale || factor > max_scale) return std::nullopt;
    return factor;
}

int default_scale(int available_height, int window_height) {
    if (window_height <= 0) return min_scale;
    return std::clamp(available_height / 2 / window_height, min_scale, max_scale);
}

ScaleChoice choose_scale(std::optional<int> from_command_line, const QString& start_dir,
                         const std::string& start_folder) {
    ScaleChoice choice;
    if (from_command_line) {
        choice.factor = *from_command_line;
        return choice;
    }
    const SettingsStore store(start_dir, {}, start_folder);
    if (const std::optional<QString> stored = store.stored_scale()) {
        if (const auto factor = parse_scale(*stored)) {
            choice.factor = *factor;
            return choice;
        }
        choice.problem = QStringLiteral(
                             "The scale \"%1\" under [Misc] in %2 is not a whole number from %3 "
                             "to %4; the screen's own size chooses the scale.")
                             .arg(*stored, store.path())
                             .arg(min_scale)
                             .arg(max_scale);
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen && !qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) {
        choice.factor = default_scale(screen->availableGeometry().height(), main_window_height);
    }
    return choice;
}

void apply_scale(int factor) {
    // Qt reads QT_SCALE_FACTOR only while the application starts, before the screens are known;
    // the default needs the screen, so the factor is set here, before the first window.
    if (factor != 1) QHighDpiScaling::setGlobalFactor(factor);
}

QPixmap crisp_pixmap(const QImage& picture, qreal device_pixel_ratio) {
    const int factor = std::max(1, static_cast<int>(std::lround(device_pixel_ratio)));
    QPixmap pixmap = QPixmap::fromImage(
        picture.scaled(picture.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    pixmap.setDevicePixelRatio(factor);
    return pixmap;
}

}  // namespace kubrano::frontend
