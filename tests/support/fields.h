#pragma once
// Fields for tests, written as their bottom rows: the last string is row 21, and the rows above
// the given ones are empty. '#' or 'X' is a settled block, '.' an empty cell.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "rules/field_text.h"

namespace kubrano::testing {

inline std::string field_from_bottom(std::initializer_list<const char*> bottom_rows) {
    std::string text;
    for (std::size_t r = bottom_rows.size(); r < static_cast<std::size_t>(rules::field_rows); ++r)
        text += "............\n";
    for (const char* row : bottom_rows) text += std::string(row) + "\n";
    return text;
}

// Sets the side's cells, column tops, stack top and profile from its bottom rows.
inline void set_field(rules::side_rec& side, std::initializer_list<const char*> bottom_rows) {
    std::string error;
    ASSERT_TRUE(rules::read_field_text(field_from_bottom(bottom_rows), side, error)) << error;
}

}  // namespace kubrano::testing
