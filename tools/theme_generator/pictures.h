// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The default theme's picture (five cell tiles over the field background), the About logo and
// the application icon.

#include <QImage>
#include <QString>

namespace kubrano::theme {

// 192 x 376: tiles 1 to 5 at x = 16(t - 1), y = 0, each 16 x 16; the field background,
// 192 x 352, at (0, 24).
QImage tile_sheet();

// 337 x 201: the name in block letters made of the theme's tiles, with pieces falling onto a
// stack, over the field's dark background.
QImage about_logo();

// The application icon, size x size pixels: the K of the logo, a piece falling beside it and a
// settled stack below, on eight by eight cells of the field's dark background, with rounded
// corners and a clear margin around it.
QImage icon(int size);

// The same icon as scalable vector graphics, drawn from the same cells and colours.
QString icon_svg();

}  // namespace kubrano::theme
