// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace kubrano::platform {

namespace {

// Builds fonts from the system's general font with the requested family put in front, so that the
// system's own family takes over where the requested one is not installed. The size is then set in
// pixels or points.
QFont font_of(const char* family, bool bold) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setFamilies({QString::fromLatin1(family), font.family()});
    font.setStyleHint(QFont::SansSerif);
    font.setBold(bold);
    return font;
}

QFont in_pixels(QFont font, int pixel_size) {
    font.setPixelSize(pixel_size);
    return font;
}

}  // namespace

QFont sans_font_px(int pixel_size, bool bold) {
    return in_pixels(font_of(text_family, bold), pixel_size);
}

// Points follow the screen's resolution, so this text can grow where pixel-sized text does not.
QFont sans_font_pt(int point_size, bool bold) {
    QFont font = font_of(text_family, bold);
    font.setPointSize(point_size);
    return font;
}

QFont narrow_font_px(int pixel_size, bool bold) {
    return in_pixels(font_of(narrow_family, bold), pixel_size);
}

}  // namespace kubrano::platform
