// SPDX-License-Identifier: GPL-3.0-or-later
#include "main/display_scale.h"

#include <QtGlobal>

// The global factor is set through Qt's private scaling class, in the form it has in the Qt
// this was written for (6.4); another Qt gets the public variable, read as the application starts.
#if QT_VERSION >= QT_VERSION_CHECK(6, 4, 0) && QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
#define KUBRANO_PRIVATE_SCALING 1
#include <QtGui/private/qhighdpiscaling_p.h>
#else
#define KUBRANO_PRIVATE_SCALING 0
#endif

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "main/main_window.h"
#include "main/option_table.h"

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

ScaleChoice choose_scale(std::optional<int> from_command_line, const std::optional<QString>& stored,
                         const QString& file) {
    ScaleChoice choice;
    if (from_command_line) {
        choice.factor = *from_command_line;
        return choice;
    }
    // An empty value is a key the player cleared: as good as none, as for every checked option
    // (option_table.h).
    if (stored && !stored->trimmed().isEmpty()) {
        if (const auto factor = parse_scale(*stored)) {
            choice.factor = *factor;
            return choice;
        }
        choice.problem = bad_setting_message(QStringLiteral("scale"), QStringLiteral("scale"),
                                             QStringLiteral("Misc"), *stored, file) +
                         QStringLiteral(
                             " is not a whole number from %1 to %2; the screen's own size chooses "
                             "the scale.")
                             .arg(min_scale)
                             .arg(max_scale);
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen && !qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) {
        choice.factor = default_scale(screen->availableGeometry().height(), main_window_height);
    }
    return choice;
}

void prepare_scale(std::optional<int> from_command_line) {
    if (KUBRANO_PRIVATE_SCALING || !from_command_line || *from_command_line == 1) return;
    qputenv("QT_SCALE_FACTOR", QByteArray::number(*from_command_line));
}

void apply_scale(int factor) {
    // Qt reads QT_SCALE_FACTOR only while the application starts, before the screens are known;
    // the default and the settings file's scale are known later, so the factor is set here,
    // before the first window. Without the private call only the command line's scale applies.
#if KUBRANO_PRIVATE_SCALING
    if (factor != 1) QHighDpiScaling::setGlobalFactor(factor);
#else
    Q_UNUSED(factor);
#endif
}

QPixmap crisp_pixmap(const QImage& picture, qreal device_pixel_ratio) {
    const int factor = std::max(1, static_cast<int>(std::lround(device_pixel_ratio)));
    QPixmap pixmap = QPixmap::fromImage(
        picture.scaled(picture.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    pixmap.setDevicePixelRatio(factor);
    return pixmap;
}

}  // namespace kubrano::frontend
