// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The game speaks the classic virtual-key codes: the stored key names and the key slots are in
// them. Qt reports keys as Qt::Key values plus modifiers, so every key event is mapped here.
// Native scan codes are not used: synthetic events carry none, and X keysyms change with Shift
// and NumLock.

#include <Qt>
#include <cstdint>

class QKeyEvent;

namespace kubrano::platform {

using VirtualKey = std::uint16_t;

// 0 for a key that has no virtual-key code of its own (punctuation, media keys, ...).
VirtualKey virtual_key_code(int qt_key, Qt::KeyboardModifiers modifiers);
VirtualKey virtual_key_code(const QKeyEvent& event);

}  // namespace kubrano::platform
