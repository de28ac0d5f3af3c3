// SPDX-License-Identifier: GPL-3.0-or-later
#include "field_text.h"

#include <vector>

namespace kubrano::rules {

// Converts between fields and their text form. Reading splits the text into lines, checks the line
// count and then each character, and fills a copy of the side that replaces the original only once
// all rows have passed. The two writers end each row with a newline, which the reader accepts
// after the last row too.
bool read_field_text(std::string_view text, side_rec& side, std::string& error) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        // Text ending in a newline leaves the loop by its condition instead, so no empty 23rd line
        // is counted.
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    if (lines.size() != static_cast<std::size_t>(field_rows)) {
        error = "field has " + std::to_string(lines.size()) + " lines, expected " +
                std::to_string(field_rows);
        return false;
    }
    // Copying first keeps what the text does not describe, such as the current piece and the line
    // count.
    side_rec result = side;
    result.reset_field();
    int top = floor_row;
    for (int r = 0; r < field_rows; ++r) {
        const std::string_view line = lines[static_cast<std::size_t>(r)];
        if (line.size() != static_cast<std::size_t>(field_cols)) {
            error = "line " + std::to_string(r + 1) + " has " + std::to_string(line.size()) +
                    " characters, expected " + std::to_string(field_cols);
            return false;
        }
        for (int c = 0; c < field_cols; ++c) {
            const char ch = line[static_cast<std::size_t>(c)];
            if (ch == '#' || ch == 'X') {
                result.cells.set(c, r, 1);
                if (r < top) top = r;
            } else if (ch != '.') {
                error = "line " + std::to_string(r + 1) + " column " + std::to_string(c + 1) +
                        ": unexpected character '" + std::string(1, ch) + "'";
                return false;
            }
        }
    }
    result.stack_top = static_cast<std::uint8_t>(top);
    // The profile is computed from the column tops, so this scan has to come first.
    rescan_col_top(result, 0);
    recompute_profile(result);
    side = result;
    return true;
}

std::string field_text_from_bottom(const std::vector<std::string>& bottom_rows) {
    std::string text;
    // With 3 rows given, 19 empty ones are put above them; with more than 22, none are added and
    // read_field_text rejects the result.
    for (std::size_t r = bottom_rows.size(); r < static_cast<std::size_t>(field_rows); ++r)
        text += std::string(field_cols, '.') + '\n';
    for (const std::string& row : bottom_rows) text += row + '\n';
    return text;
}

std::string field_text(const grid& g) {
    std::string s;
    for (int r = 0; r < field_rows; ++r) {
        for (int c = 0; c < field_cols; ++c) s += g.at(c, r) ? '#' : '.';
        s += '\n';
    }
    return s;
}

}  // namespace kubrano::rules
