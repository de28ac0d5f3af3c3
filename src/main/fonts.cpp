// SPDX-License-Identifier: GPL-3.0-or-later
#include "main/fonts.h"

#include <QFontDatabase>

namespace kubrano::frontend {

namespace {

// Both public functions start from this font, the desktop's general one. The style hint only
// steers Qt's choice when that family cannot be matched; the size is left to the caller.
QFont sans(bool bold) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setStyleHint(QFont::SansSerif);
    font.setBold(bold);
    return font;
}

}  // namespace

QFont sans_font_px(int pixel_size, bool bold) {
    QFont font = sans(bold);
    font.setPixelSize(pixel_size);
    return font;
}

QFont sans_font_pt(int point_size, bool bold) {
    QFont font = sans(bold);
    font.setPointSize(point_size);
    return font;
}

}  // namespace kubrano::frontend
