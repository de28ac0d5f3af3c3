// SPDX-License-Identifier: GPL-3.0-or-later
#include "piece_catalogue.h"

#include <algorithm>
#include <cassert>
#include <string_view>

namespace kubrano::rules {

namespace {

// Builds the column-by-column mask from a picture of the box rows, top to bottom, separated by
// '/', with 'X' for a cell, so that the table below reads like the shapes it holds.
constexpr std::array<std::uint8_t, 16> cells_of(std::string_view picture) {
    std::array<std::uint8_t, 16> cells{};
    int r = 0;
    int c = 0;
    for (char ch : picture) {
        if (ch == '/') {
            ++r;
            c = 0;
        } else if (ch == 'X' || ch == '.') {
            if (ch == 'X') cells[static_cast<std::size_t>(c * 4 + r)] = 1;
            ++c;
        }
    }
    return cells;
}

constexpr piece_shape make(std::string_view picture, int w, int h, int tile, int low, int fill,
                           int left, int right) {
    piece_shape s{cells_of(picture),
                  static_cast<std::uint8_t>(w),
                  static_cast<std::uint8_t>(h),
                  static_cast<std::uint8_t>(tile),
                  static_cast<std::uint8_t>(low),
                  static_cast<std::uint8_t>(fill),
                  static_cast<std::uint8_t>(left),
                  static_cast<std::uint8_t>(right),
                  {},
                  {},
                  {}};
    std::size_t n = 0;
    for (int c = 1; c <= 4; ++c) {
        for (int r = 1; r <= 4; ++r) {
            if (!s.mask(c, r)) continue;
            const auto i = static_cast<std::size_t>(c - 1);
            if (!s.highest[i]) s.highest[i] = static_cast<std::uint8_t>(r);
            s.lowest[i] = static_cast<std::uint8_t>(r);
            if (n < s.blocks.size())
                s.blocks[n++] = {static_cast<std::uint8_t>(c - 1),
                                 static_cast<std::uint8_t>(r - 1)};
        }
    }
    return s;
}

}  // namespace

// p: picture, width, height, tile, low_col, fill_rows, rotate_left, rotate_right
const std::array<piece_shape, orientation_count> piece_shapes = {{
    make("XX/XX", 2, 2, 2, 0, 2, 0, 0),       // 0  O
    make("XX./.XX", 3, 2, 5, 1, 1, 2, 2),     // 1  Z
    make(".X/XX/X.", 2, 3, 5, 0, 2, 1, 1),    // 2  Z
    make(".XX/XX.", 3, 2, 1, 0, 1, 4, 4),     // 3  S
    make("X./XX/.X", 2, 3, 1, 1, 2, 3, 3),    // 4  S
    make(".X./XXX", 3, 2, 2, 0, 1, 6, 8),     // 5  T
    make(".X/XX/.X", 2, 3, 2, 1, 2, 7, 5),    // 6  T
    make("XXX/.X.", 3, 2, 2, 1, 2, 8, 6),     // 7  T
    make("X./XX/X.", 2, 3, 2, 0, 2, 5, 7),    // 8  T
    make(".X/.X/XX", 2, 3, 3, 0, 1, 10, 12),  // 9  J
    make("XXX/..X", 3, 2, 3, 2, 2, 11, 9),    // 10 J
    make("XX/X./X.", 2, 3, 3, 0, 3, 12, 10),  // 11 J
    make("X../XXX", 3, 2, 3, 0, 1, 9, 11),    // 12 J
    make("X./X./XX", 2, 3, 4, 0, 1, 14, 16),  // 13 L
    make("..X/XXX", 3, 2, 4, 0, 1, 15, 13),   // 14 L
    make("XX/.X/.X", 2, 3, 4, 1, 3, 16, 14),  // 15 L
    make("XXX/X..", 3, 2, 4, 0, 2, 13, 15),   // 16 L
    make("X/X/X/X", 1, 4, 1, 0, 4, 18, 18),   // 17 I
    make("XXXX", 4, 1, 1, 0, 1, 17, 17),      // 18 I
}};

std::uint8_t draw_orientation(RandomSource& random, TimeOfDaySource& clock) {
    random.reseed(clock.milliseconds_of_day());
    return static_cast<std::uint8_t>(random.below(drawable_orientations));
}

}  // namespace kubrano::rules
