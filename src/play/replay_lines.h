// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pieces the replay reader takes a file apart with: its lines, each at most max_line_bytes
// long, and the numbers and texts on them. A line is looked for only within the limit, so a
// file of one endless line costs no more than a short one.

#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

#include "play/replay_limits.h"

namespace kubrano::play {

struct ReplayLine {
    int number = 0;
    std::string_view text;
    // The line goes on past max_line_bytes: text holds only its start.
    bool too_long = false;
};

class ReplayLines {
  public:
    explicit ReplayLines(std::string_view text) : text_(text) {}

    std::optional<ReplayLine> next() {
        if (text_.empty()) return std::nullopt;
        // A CR may stand before the LF, one byte beyond the limit.
        const std::string_view window = text_.substr(0, max_line_bytes + 2);
        const std::size_t end = window.find('\n');
        std::string_view line = window.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.size() > max_line_bytes || (end == std::string_view::npos && window != text_)) {
            text_ = {};
            return ReplayLine{++number_, line.substr(0, max_line_bytes), true};
        }
        text_.remove_prefix(end == std::string_view::npos ? text_.size() : end + 1);
        return ReplayLine{++number_, line, false};
    }

  private:
    std::string_view text_;
    int number_ = 0;
};

// A decimal number of at most `max`, and nothing else.
template <class T>
bool parse_replay_number(std::string_view text, T& out, std::uint64_t max) {
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end || value > max) return false;
    out = static_cast<T>(value);
    return true;
}

// Characters of UTF-8 text: the bytes that do not continue a sequence (10xxxxxx).
inline std::size_t utf8_chars(std::string_view text) {
    std::size_t chars = 0;
    for (const char c : text) chars += (static_cast<unsigned char>(c) & 0xC0U) != 0x80U;
    return chars;
}

// The longest start of the text with at most `max_chars` characters, cut between sequences.
inline std::string_view utf8_prefix(std::string_view text, std::size_t max_chars) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0U) == 0x80U) continue;
        if (chars++ == max_chars) return text.substr(0, i);
    }
    return text;
}

}  // namespace kubrano::play
