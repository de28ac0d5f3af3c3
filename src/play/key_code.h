// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A key as the game hears it: the classic virtual-key code (letters and digits as their
// upper-case characters, keypad digits 96-105, F1-F12 112-123, and the named keys such as Up 38
// or Control 17); 0 for a key without a code of its own.

#include <cstdint>

namespace kubrano::play {

using KeyCode = std::uint16_t;

}  // namespace kubrano::play
