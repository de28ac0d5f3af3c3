// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/pad_buttons.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace kubrano::platform {
namespace {

// SDL's names, in SDL's order; a test holds them to SDL's own.
constexpr std::array<std::string_view, pad_button_count> button_names = {
    "a",
    "b",
    "x",
    "y",
    "back",
    "guide",
    "start",
    "leftstick",
    "rightstick",
    "leftshoulder",
    "rightshoulder",
    "dpup",
    "dpdown",
    "dpleft",
    "dpright",
    "misc1",
    "paddle1",
    "paddle2",
    "paddle3",
    "paddle4",
    "touchpad",
};

// The four-iterator std::equal also compares lengths, so "dp" does not match "dpup". The lambda
// takes unsigned char because std::tolower is undefined for negative values other than EOF.
bool same_name(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
        return std::tolower(x) == std::tolower(y);
    });
}

}  // namespace

std::string pad_button_name(PadButton button) {
    const auto index = static_cast<std::size_t>(button);
    // A cast integer can lie outside the table: 20 gives "touchpad", 21 an empty string.
    return index < button_names.size() ? std::string(button_names[index]) : std::string();
}

std::optional<PadButton> pad_button_from_name(std::string_view name) {
    for (std::size_t b = 0; b < button_names.size(); ++b) {
        // The position in the table is the enumerator's value: "DPUP" matches entry 11 and returns
        // PadButton::dpup. An unknown or empty name matches nothing.
        if (same_name(name, button_names[b])) return static_cast<PadButton>(b);
    }
    return std::nullopt;
}

}  // namespace kubrano::platform
