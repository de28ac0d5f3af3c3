// SPDX-License-Identifier: GPL-3.0-or-later
// Any value as one of the winlist's four lists: splitting never reads past the value or the ten
// entries, and a list joined from the result splits into the same entries again.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "main/name_list.h"

using namespace kubrano::frontend;

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view value(reinterpret_cast<const char*>(data), size);

    const std::vector<std::string_view> items = name_list_items(value);
    check(items.size() <= 10);
    for (std::string_view item : items)
        check(item.data() >= value.data() && item.data() + item.size() <= value.data() + size);

    Winlist winlist;
    split_names(value, winlist);
    int bad_items = 0;
    split_numbers(value, winlist, &scores_rec::points, [&](std::string_view) { ++bad_items; });
    std::int32_t number = 0;
    parse_whole_number(value, number);

    // Names cannot hold the separator unless the value put one there, so the round trip only
    // holds for entries that came from items.
    Winlist again;
    split_names(join_names(winlist), again);
    split_numbers(join_numbers(winlist, &scores_rec::points), again, &scores_rec::points,
                  [](std::string_view) { std::abort(); });
    for (int i = 1; i <= 10; ++i) {
        check(again.at(i).name == winlist.at(i).name);
        check(again.at(i).points == winlist.at(i).points);
    }
    return 0;
}
