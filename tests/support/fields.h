// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Fields for tests, written as their bottom rows: the last string is row 21, and the rows above
// the given ones are empty. '#' or 'X' is a settled block, '.' an empty cell.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/field_text.h"

namespace kubrano::testing {

inline std::string field_from_bottom(const std::vector<std::string>& bottom_rows) {
    return rules::field_text_from_bottom(bottom_rows);
}

// Sets the side's cells, column tops, stack top and profile from its bottom rows.
inline void set_field(rules::side_rec& side, const std::vector<std::string>& bottom_rows) {
    std::string error;
    ASSERT_TRUE(rules::read_field_text(field_from_bottom(bottom_rows), side, error)) << error;
}

}  // namespace kubrano::testing
