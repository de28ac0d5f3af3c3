// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Fields written as text, 22 lines of 12 characters, top row first: '.' empty, '#' or 'X'
// occupied. Used by the command-line tools and by tests to state fields readably.

#include <string>
#include <string_view>
#include <vector>

#include "field.h"

namespace kubrano::rules {

// Fills the playable area of `side` from the text and rebuilds what follows from the cells alone:
// col_top, stack_top (the topmost occupied row, 22 when empty) and the field profile.
// On malformed text returns false, leaves `side` untouched and names the problem in `error`.
bool read_field_text(std::string_view text, side_rec& side, std::string& error);

// A field given by its bottom rows, the last one being row 21; the rows above them are empty.
std::string field_text_from_bottom(const std::vector<std::string>& bottom_rows);

// The playable area as text, in the same format.
std::string field_text(const grid& g);

}  // namespace kubrano::rules
