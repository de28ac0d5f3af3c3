// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Key names: the settings file stores every binding by the name the key field shows, and reads
// it back into a code. Every code the key dialog accepts has a name that reads back to the
// same code. Plain C++, no toolkit.

#include <array>
#include <string>
#include <string_view>

#include "play/key_bindings.h"

namespace kubrano::frontend {

using play::KeyCode;

struct NamedKey {
    KeyCode code;
    std::string_view name;
};

// The keys named by table, in the order the first match is taken.
inline constexpr std::array<NamedKey, 25> key_names{{
    {8, "Backspace"}, {13, "Enter"},     {16, "Shift"},   {17, "Control"},  {18, "Alt"},
    {19, "Pause"},    {20, "CapsLock"},  {27, "Escape"},  {32, "Space"},    {33, "PageUp"},
    {34, "PageDown"}, {35, "End"},       {36, "Home"},    {37, "Left"},     {38, "Up"},
    {39, "Right"},    {40, "Down"},      {45, "Insert"},  {46, "Delete"},   {106, "Multiply"},
    {107, "Add"},     {109, "Subtract"}, {111, "Divide"}, {144, "NumLock"}, {145, "ScrollLock"},
}};

// The display name of a code; empty for a code without one.
std::string key_name(KeyCode code);

// The code of a display name (UTF-8). A name that no rule resolves, the empty name included,
// gives 0: that action then has no key.
KeyCode key_code(std::string_view name);

// Whether the key dialog takes this key as a binding; it ignores every other key.
bool key_dialog_accepts(KeyCode code);

}  // namespace kubrano::frontend
