// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The fonts of the game's texts. The layout was made for a narrow classic dialog font; Liberation
// Sans (Debian's fonts-liberation) runs as wide as the fonts it is metric-compatible with, so the
// texts fit their controls at the sizes given. Without it the system's sans font stands in.

#include <QFont>

namespace kubrano::platform {

inline constexpr const char* text_family = "Liberation Sans";
// For the attack log, whose entries must each stand on one line of its narrow box.
inline constexpr const char* narrow_family = "Liberation Sans Narrow";

QFont sans_font_px(int pixel_size, bool bold = false);
QFont sans_font_pt(int point_size, bool bold = false);
QFont narrow_font_px(int pixel_size, bool bold = false);

}  // namespace kubrano::platform
