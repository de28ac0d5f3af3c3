// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Winlists for tests, written as their entries from the top.

#include <cstdint>
#include <initializer_list>

#include "main/winlist.h"

namespace kubrano::frontend::fixtures {

struct Entry {
    const char* name;
    std::int32_t points, totalg, todayg;
};

inline Winlist make_winlist(std::initializer_list<Entry> entries, int player, int computer) {
    Winlist winlist;
    std::size_t i = 0;
    for (const Entry& e : entries) winlist.entries[i++] = {e.name, e.points, e.totalg, e.todayg};
    winlist.player_entry = static_cast<std::uint8_t>(player);
    winlist.computer_entry = static_cast<std::uint8_t>(computer);
    return winlist;
}

}  // namespace kubrano::frontend::fixtures
