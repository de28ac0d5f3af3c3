// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/key_codes.h"

#include <QKeyEvent>
#include <array>
#include <utility>

namespace kubrano::platform {

namespace {

// The digit under each shifted symbol of the top row on a US layout, so that Shift+1 is still
// the key "1": the classic codes name keys, not characters.
constexpr std::array<std::pair<int, int>, 10> shifted_digits{{
    {Qt::Key_ParenRight, Qt::Key_0},
    {Qt::Key_Exclam, Qt::Key_1},
    {Qt::Key_At, Qt::Key_2},
    {Qt::Key_NumberSign, Qt::Key_3},
    {Qt::Key_Dollar, Qt::Key_4},
    {Qt::Key_Percent, Qt::Key_5},
    {Qt::Key_AsciiCircum, Qt::Key_6},
    {Qt::Key_Ampersand, Qt::Key_7},
    {Qt::Key_Asterisk, Qt::Key_8},
    {Qt::Key_ParenLeft, Qt::Key_9},
}};

constexpr std::array<std::pair<int, VirtualKey>, 32> named_keys{{
    {Qt::Key_Backspace, 8},    {Qt::Key_Tab, 9},      {Qt::Key_Backtab, 9},
    {Qt::Key_Clear, 12},       {Qt::Key_Return, 13},  {Qt::Key_Enter, 13},
    {Qt::Key_Shift, 16},       {Qt::Key_Control, 17}, {Qt::Key_Alt, 18},
    {Qt::Key_AltGr, 18},       {Qt::Key_Pause, 19},   {Qt::Key_CapsLock, 20},
    {Qt::Key_Escape, 27},      {Qt::Key_Space, 32},   {Qt::Key_PageUp, 33},
    {Qt::Key_PageDown, 34},    {Qt::Key_End, 35},     {Qt::Key_Home, 36},
    {Qt::Key_Left, 37},        {Qt::Key_Up, 38},      {Qt::Key_Right, 39},
    {Qt::Key_Down, 40},        {Qt::Key_Print, 44},   {Qt::Key_Insert, 45},
    {Qt::Key_Delete, 46},      {Qt::Key_Meta, 91},    {Qt::Key_Super_L, 91},
    {Qt::Key_Super_R, 92},     {Qt::Key_Menu, 93},    {Qt::Key_NumLock, 144},
    {Qt::Key_ScrollLock, 145}, {Qt::Key_Sleep, 95},
}};

// Keys whose code depends on whether they sit on the numeric keypad.
VirtualKey keypad_code(int key) {
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<VirtualKey>(96 + key - Qt::Key_0);
    switch (key) {
        case Qt::Key_Asterisk:
            return 106;
        case Qt::Key_Plus:
            return 107;
        case Qt::Key_Comma:
            return 108;  // the separator key of some layouts
        case Qt::Key_Minus:
            return 109;
        case Qt::Key_Period:
            return 110;
        case Qt::Key_Slash:
            return 111;
        default:
            return 0;
    }
}

}  // namespace

VirtualKey virtual_key_code(int qt_key, Qt::KeyboardModifiers modifiers) {
    if (modifiers.testFlag(Qt::KeypadModifier)) {
        if (const VirtualKey code = keypad_code(qt_key)) return code;
    }
    for (const auto& [shifted, digit] : shifted_digits) {
        if (qt_key == shifted) qt_key = digit;
    }
    if ((qt_key >= Qt::Key_0 && qt_key <= Qt::Key_9) ||
        (qt_key >= Qt::Key_A && qt_key <= Qt::Key_Z))
        return static_cast<VirtualKey>(qt_key);  // Qt codes these as their upper-case characters
    if (qt_key >= Qt::Key_F1 && qt_key <= Qt::Key_F24)
        return static_cast<VirtualKey>(112 + qt_key - Qt::Key_F1);
    for (const auto& [key, code] : named_keys) {
        if (qt_key == key) return code;
    }
    return 0;
}

VirtualKey virtual_key_code(const QKeyEvent& event) {
    return virtual_key_code(event.key(), event.modifiers());
}

}  // namespace kubrano::platform
