// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The system's sans font stands in for the classic dialog font.

#include <QFont>

namespace kubrano::frontend {

QFont sans_font_px(int pixel_size, bool bold = false);
QFont sans_font_pt(int point_size, bool bold = false);

}  // namespace kubrano::frontend
