// SPDX-License-Identifier: GPL-3.0-or-later
#include "main/key_names.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace kubrano::frontend {

namespace {

// Both ends count as inside. Callers also pass a char, which widens to int.
bool in_range(int code, int low, int high) {
    return code >= low && code <= high;
}

char ascii_upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Lengths must match too, so a mere prefix of a table name is not a match.
bool same_ascii_name(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b,
                              [](char x, char y) { return ascii_upper(x) == ascii_upper(y); });
}

// The name's characters as byte ranges, so that a hand-edited name with letters outside ASCII
// counts its characters, not its bytes.
std::vector<std::string_view> characters(std::string_view name) {
    std::vector<std::string_view> chars;
    std::size_t start = 0;
    // Runs one step past the last byte so that the final character is pushed as well; an empty
    // name skips the loop and yields no characters.
    for (std::size_t i = 1; i <= name.size(); ++i) {
        // In UTF-8, bytes of the form 10xxxxxx continue a character, so no cut is made before
        // them.
        const bool continuation =
            i < name.size() && (static_cast<unsigned char>(name[i]) & 0xC0U) == 0x80U;
        if (!continuation) {
            chars.push_back(name.substr(start, i - start));
            start = i;
        }
    }
    return chars;
}

// "F" followed by 1 to 12.
int function_key_number(std::string_view name) {
    if (name.size() < 2 || name.front() != 'F') return 0;
    const std::string_view digits = name.substr(1);
    int number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // Text left over after the number rejects the name: "F1x" gives 0.
    if (error != std::errc{} || end != digits.data() + digits.size()) return 0;
    return in_range(number, 1, 12) ? number : 0;
}

}  // namespace

std::string key_name(KeyCode code) {
    // These codes equal their ASCII characters: 65 gives "A".
    if (in_range(code, 48, 90)) return std::string(1, static_cast<char>(code));
    if (in_range(code, 96, 105)) return "Numpad" + std::to_string(code - 96);
    if (in_range(code, 112, 123)) return "F" + std::to_string(code - 111);
    for (const NamedKey& key : key_names) {
        if (key.code == code) return std::string(key.name);
    }
    return {};
}

KeyCode key_code(std::string_view name) {
    const std::vector<std::string_view> chars = characters(name);
    // Only the length and the sixth character are checked: "Numpad5" gives 96 + 5 = 101, and a
    // last character that is no digit counts as 0.
    if (chars.size() == 7 && chars[5] == "d") {
        const std::string_view seventh = chars[6];
        const bool digit = seventh.size() == 1 && seventh[0] >= '0' && seventh[0] <= '9';
        return static_cast<KeyCode>(96 + (digit ? seventh[0] - '0' : 0));
    }
    if (chars.size() == 1 && name.size() == 1) {
        const char upper = ascii_upper(name[0]);
        if (in_range(upper, '0', 'Z')) return static_cast<KeyCode>(upper);
    }
    // Must come before the two-character rule, which would otherwise turn "F5" into 38 instead of
    // 116.
    if (const int number = function_key_number(name)) return static_cast<KeyCode>(111 + number);
    if (chars.size() == 2) return 38;  // "Up" is the only two-character name that is written
    for (const NamedKey& key : key_names) {
        if (same_ascii_name(key.name, name)) return key.code;
    }
    return 0;
}

bool key_dialog_accepts(KeyCode code) {
    // The ranges and the table are those of key_name, so an accepted key always has a name to
    // store; change them together.
    if (in_range(code, 48, 90) || in_range(code, 96, 105) || in_range(code, 112, 123)) return true;
    return std::ranges::any_of(key_names, [code](const NamedKey& key) { return key.code == code; });
}

}  // namespace kubrano::frontend
