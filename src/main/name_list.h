// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The winlist's four values in the settings file: ten items, one per entry from the top, each
// followed by ";". Plain C++.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "main/winlist.h"

namespace kubrano::frontend {

std::string join_names(const Winlist& winlist);
std::string join_numbers(const Winlist& winlist, std::int32_t scores_rec::*field);

// The value's items, at most ten; characters after the last ";" are no item.
std::vector<std::string_view> name_list_items(std::string_view value);

// An empty value changes no name; otherwise entries receive the items from the top, and entries
// beyond the last item keep their names.
void split_names(std::string_view value, Winlist& winlist);

// An empty value sets the field of every entry to 0. An item that is not a whole number reads
// as 0 and the reading goes on; the first such item is passed to `on_bad_item`.
void split_numbers(std::string_view value, Winlist& winlist, std::int32_t scores_rec::*field,
                   const std::function<void(std::string_view item)>& on_bad_item);

// A decimal whole number that fits 32 bits, optionally signed, spaces around it allowed.
bool parse_whole_number(std::string_view text, std::int32_t& number);

// Whether the four values hold a winlist whole, as a save writes it: the names, points and games
// won in all in as many items (1 to 10) each, nothing after the last ";", every number whole and
// every name as the nickname box keeps it; the games won today the same way, or empty for a day
// that has passed. A list cut short, emptied, or spoilt in one item is not whole.
bool whole_winlist(std::string_view names, std::string_view points, std::string_view totalg,
                   std::string_view todayg);

}  // namespace kubrano::frontend
