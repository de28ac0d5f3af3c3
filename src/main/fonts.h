// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The front end's texts use the game's fonts.

#include "platform/fonts.h"

namespace kubrano::frontend {

using platform::sans_font_pt;
using platform::sans_font_px;

}  // namespace kubrano::frontend
