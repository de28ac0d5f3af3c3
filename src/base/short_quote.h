// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A message quotes what it read from a file, but never all of it: a hostile file can put
// megabytes into one word, and a message box lays out every character it is given. The quote
// keeps the first few dozen characters, cut between whole UTF-8 sequences, and says how much was
// left out.

#include <cstddef>
#include <string>
#include <string_view>

namespace kubrano::base {

// Characters a message quotes at most from anything read from outside.
inline constexpr std::size_t quote_chars = 40;

// The text between two `mark`s (double quotes unless said otherwise); past `max_chars`
// characters it ends in "..." and the count of the bytes left out: "abc..." (and 12345 more
// bytes).
inline std::string short_quote(std::string_view text, std::size_t max_chars = quote_chars,
                               char mark = '"') {
    std::size_t cut = 0;
    std::size_t chars = 0;
    while (cut < text.size() && chars < max_chars) {
        // A sequence's continuation bytes (10xxxxxx) stay with the byte that starts it; there
        // are at most three, so that bytes that are no UTF-8 cannot stretch one character.
        ++cut;
        for (int more = 0; more < 3 && cut < text.size() &&
                           (static_cast<unsigned char>(text[cut]) & 0xC0U) == 0x80U;
             ++more)
            ++cut;
        ++chars;
    }
    std::string quote(1, mark);
    quote.append(text.substr(0, cut));
    if (cut == text.size()) return quote + mark;
    const std::size_t left = text.size() - cut;
    quote += "..." + std::string(1, mark) + " (and " + std::to_string(left) +
             (left == 1 ? " more byte)" : " more bytes)");
    return quote;
}

}  // namespace kubrano::base
