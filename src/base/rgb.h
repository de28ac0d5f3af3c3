// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A colour as the rules name it (the attack log) and as the surfaces draw it: one type for
// both, so that a colour crosses from the rules to the screen without a conversion.

#include <cstdint>

namespace kubrano::base {

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline constexpr Rgb black{0, 0, 0};

}  // namespace kubrano::base
