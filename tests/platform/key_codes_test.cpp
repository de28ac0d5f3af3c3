// SPDX-License-Identifier: GPL-3.0-or-later
// Qt key events must reach the game as the classic virtual-key codes that the stored key names
// and the key slots are written in. (Real key events through a window: the game window's tests.)

#include "platform/key_codes.h"

#include <gtest/gtest.h>

namespace kubrano::platform {
namespace {

struct KeyCase {
    int qt_key;
    Qt::KeyboardModifiers modifiers;
    VirtualKey code;
};

TEST(VirtualKeyCode, MapsQtKeysOntoClassicCodes) {
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers keypad = Qt::KeypadModifier;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    const KeyCase cases[] = {
        // Letters and digits are their upper-case characters, with or without Shift.
        {Qt::Key_A, none, 65},
        {Qt::Key_A, shift, 65},
        {Qt::Key_Z, none, 90},
        {Qt::Key_0, none, 48},
        {Qt::Key_7, none, 55},
        {Qt::Key_Ampersand, shift, 55},  // Shift+7 is still the key 7
        {Qt::Key_ParenRight, shift, 48},
        // Keypad digits and operators.
        {Qt::Key_0, keypad, 96},
        {Qt::Key_5, keypad, 101},
        {Qt::Key_9, keypad, 105},
        {Qt::Key_Asterisk, keypad, 106},
        {Qt::Key_Plus, keypad, 107},
        {Qt::Key_Minus, keypad, 109},
        {Qt::Key_Period, keypad, 110},
        {Qt::Key_Slash, keypad, 111},
        // Keypad keys that are not digits keep their own codes (NumLock off).
        {Qt::Key_Left, keypad, 37},
        {Qt::Key_Enter, keypad, 13},
        // Function keys.
        {Qt::Key_F1, none, 112},
        {Qt::Key_F10, none, 121},
        {Qt::Key_F12, none, 123},
        {Qt::Key_F13, none, 124},
        // The named keys.
        {Qt::Key_Backspace, none, 8},
        {Qt::Key_Return, none, 13},
        {Qt::Key_Shift, shift, 16},
        {Qt::Key_Control, Qt::ControlModifier, 17},
        {Qt::Key_Alt, Qt::AltModifier, 18},
        {Qt::Key_Pause, none, 19},
        {Qt::Key_CapsLock, none, 20},
        {Qt::Key_Escape, none, 27},
        {Qt::Key_Space, none, 32},
        {Qt::Key_PageUp, none, 33},
        {Qt::Key_PageDown, none, 34},
        {Qt::Key_End, none, 35},
        {Qt::Key_Home, none, 36},
        {Qt::Key_Left, none, 37},
        {Qt::Key_Up, none, 38},
        {Qt::Key_Right, none, 39},
        {Qt::Key_Down, none, 40},
        {Qt::Key_Insert, none, 45},
        {Qt::Key_Delete, none, 46},
        {Qt::Key_NumLock, none, 144},
        {Qt::Key_ScrollLock, none, 145},
        {Qt::Key_Tab, none, 9},
        // Keys without a code of their own.
        {Qt::Key_Minus, none, 0},
        {Qt::Key_Semicolon, none, 0},
        {Qt::Key_VolumeUp, none, 0},
    };
    for (const KeyCase& c : cases) {
        EXPECT_EQ(virtual_key_code(c.qt_key, c.modifiers), c.code)
            << "Qt key 0x" << std::hex << c.qt_key << " modifiers 0x" << c.modifiers.toInt();
    }
}

}  // namespace
}  // namespace kubrano::platform
