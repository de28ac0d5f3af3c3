// SPDX-License-Identifier: GPL-3.0-or-later
#include "main/name_list.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace kubrano::frontend {

namespace {

// Turns winlist columns into text and back, one item per entry with a ";" after each. The join
// functions write a column, and name_list_items() is the one place that cuts a value up; the split
// functions and the checks all build on it. Splitting is lenient and takes what it can, while
// whole_winlist() is strict and changes nothing, so it can judge the values before they are used.
std::string_view trim_spaces(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// The number of items when the value is nothing but 1 to 10 items, each ended by ";".
std::optional<std::size_t> whole_item_count(std::string_view value) {
    const std::vector<std::string_view> items = name_list_items(value);
    std::size_t length = 0;
    // Each item counts with its ";": "a;b;" gives 2 + 2 = 4, its full size. In "a;b" only "a;" is
    // counted, 2 of 3, and an eleventh item is left over in the same way.
    for (const std::string_view item : items) length += item.size() + 1;
    if (items.empty() || length != value.size()) return std::nullopt;
    return items.size();
}

bool all_numbers(std::string_view value) {
    std::int32_t number = 0;
    // Only the verdict matters, the number itself is dropped. An empty value has no items and so
    // passes, which whole_winlist() needs for the games won today.
    return std::ranges::all_of(name_list_items(value), [&number](std::string_view item) {
        return parse_whole_number(item, number);
    });
}

}  // namespace

std::string join_names(const Winlist& winlist) {
    std::string value;
    for (const scores_rec& entry : winlist.entries) value += entry.name + ';';
    return value;
}

std::string join_numbers(const Winlist& winlist, std::int32_t scores_rec::*field) {
    std::string value;
    for (const scores_rec& entry : winlist.entries) value += std::to_string(entry.*field) + ';';
    return value;
}

std::vector<std::string_view> name_list_items(std::string_view value) {
    // The items are views into the value, so its text must outlive them. Two ";" in a row give an
    // empty item, which keeps later items at their entries.
    std::vector<std::string_view> items;
    std::size_t start = 0;
    while (items.size() < winlist_size) {
        const std::size_t end = value.find(';', start);
        if (end == std::string_view::npos) break;
        items.push_back(value.substr(start, end - start));
        start = end + 1;
    }
    return items;
}

void split_names(std::string_view value, Winlist& winlist) {
    const std::vector<std::string_view> items = name_list_items(value);
    for (std::size_t i = 0; i < items.size(); ++i) winlist.entries[i].name = std::string(items[i]);
}

bool parse_whole_number(std::string_view text, std::int32_t& number) {
    text = trim_spaces(text);
    // from_chars() accepts a minus sign but no plus sign, so a plus is taken off first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty() || text.front() == '+') return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // Both tests are needed: "12a" is read without error but stops at the "a", while 3000000000 is
    // read to its end but does not fit.
    return error == std::errc{} && end == text.data() + text.size();
}

void split_numbers(std::string_view value, Winlist& winlist, std::int32_t scores_rec::*field,
                   const std::function<void(std::string_view item)>& on_bad_item) {
    // An empty value has no items, so the loop below would leave the old numbers standing. A value
    // with too few items does just that for the entries beyond its last.
    if (value.empty()) {
        for (scores_rec& entry : winlist.entries) entry.*field = 0;
        return;
    }
    bool reported = false;
    const std::vector<std::string_view> items = name_list_items(value);
    for (std::size_t i = 0; i < items.size(); ++i) {
        std::int32_t number = 0;
        if (!parse_whole_number(items[i], number)) {
            // A failed parse may have stored something: "12a" leaves 12 behind.
            number = 0;
            // One message per value: a damaged list would otherwise raise ten boxes in a row.
            if (!reported && on_bad_item) on_bad_item(items[i]);
            reported = true;
        }
        winlist.entries[i].*field = number;
    }
}

bool whole_winlist(std::string_view names, std::string_view points, std::string_view totalg,
                   std::string_view todayg) {
    const std::optional<std::size_t> count = whole_item_count(names);
    // The count is known to be there by now, so a column that is not whole, having no count,
    // differs from it as well.
    if (!count || whole_item_count(points) != count || whole_item_count(totalg) != count)
        return false;
    if (!todayg.empty() && whole_item_count(todayg) != count) return false;
    const std::vector<std::string_view> items = name_list_items(names);
    // A name that tidying would alter cannot have come from the nickname box.
    const bool names_whole = std::ranges::all_of(
        items, [](std::string_view name) { return tidy_nickname(name) == name; });
    return names_whole && all_numbers(points) && all_numbers(totalg) && all_numbers(todayg);
}

}  // namespace kubrano::frontend
