// SPDX-License-Identifier: GPL-3.0-or-later
#include "computer/strength.h"

#include <cctype>

namespace kubrano::computer {

// Converts strengths to and from text and scales the move timer by strength. parse_strength
// compares its input with the words strength_name returns instead of keeping a list of its own, so
// the two stay in step; strength_label is for display and plays no part in parsing.
std::string_view strength_name(Strength strength) {
    switch (strength) {
        case Strength::easy:
            return "easy";
        case Strength::normal:
            return "normal";
        case Strength::hard:
            return "hard";
        case Strength::master:
            return "master";
    }
    return "normal";
}

std::string_view strength_label(Strength strength) {
    switch (strength) {
        case Strength::easy:
            return "Easy";
        case Strength::normal:
            return "Normal";
        case Strength::hard:
            return "Hard";
        case Strength::master:
            return "Master";
    }
    return "Normal";
}

std::optional<Strength> parse_strength(std::string_view text) {
    const auto blank = [](char ch) { return std::isspace(static_cast<unsigned char>(ch)) != 0; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    for (Strength s : all_strengths) {
        const std::string_view name = strength_name(s);
        if (name.size() != text.size()) continue;
        bool same = true;
        // Only the input is folded to lower case, so strength_name must return lower-case words
        // for a match to be possible: " HARD " is trimmed, folded and found as "hard".
        for (std::size_t i = 0; i < name.size() && same; ++i)
            same = std::tolower(static_cast<unsigned char>(text[i])) == name[i];
        if (same) return s;
    }
    return std::nullopt;
}

int move_interval_ms(Strength strength, int normal_interval_ms) {
    switch (strength) {
        case Strength::easy:
            return normal_interval_ms * 2;
        case Strength::master:
            // Integer division rounds down, so 75 gives 37 and 1 gives 0.
            return normal_interval_ms / 2;
        case Strength::normal:
        case Strength::hard:
            break;
    }
    return normal_interval_ms;
}

}  // namespace kubrano::computer
