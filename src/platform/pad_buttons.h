// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The buttons of a game controller in SDL's standard layout, and their names in settings files.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kubrano::platform {

// In SDL's order, so that a button is its SDL number.
enum class PadButton : std::uint8_t {
    a,
    b,
    x,
    y,
    back,
    guide,
    start,
    leftstick,
    rightstick,
    leftshoulder,
    rightshoulder,
    dpup,
    dpdown,
    dpleft,
    dpright,
    misc1,
    paddle1,
    paddle2,
    paddle3,
    paddle4,
    touchpad,
};
inline constexpr int pad_button_count = 21;

// SDL's name of the button ("a", "start", "dpleft", ...), from a table of our own, so that
// settings naming pad buttons are read before SDL is loaded, or without it.
std::string pad_button_name(PadButton button);
// The button of that SDL name, ignoring case.
std::optional<PadButton> pad_button_from_name(std::string_view name);

}  // namespace kubrano::platform
