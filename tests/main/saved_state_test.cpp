// SPDX-License-Identifier: GPL-3.0-or-later
// Two copies of the game on one folder: whichever saves second merges into what the first wrote.
// Each case gives the file as this copy read it (base), as the other copy left it (disk) and
// what this copy holds now (mine), and the one result a player expects.

#include "main/saved_state.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "winlist_fixtures.h"

namespace kubrano::frontend {
namespace {

using Entry = platform::IniFile::Entry;

// Checks a three-way merge of saved state against a table of cases. Small builders make the
// winlists and the settings entries, the table is filled from them, and a single test runs each
// case through merge_saves and compares the entries, the two entry numbers and the values. Scores
// and settings merge by what changed since the base, so what one copy alone changed survives the
// other's save. Entry numbers count from 1.
Winlist winlist_of(std::initializer_list<fixtures::Entry> entries, int player = 1,
                   int computer = 2) {
    return fixtures::make_winlist(entries, player, computer);
}

Entry nickname(const char* name) {
    return {QStringLiteral("Main"), QStringLiteral("Nickname"), QString::fromUtf8(name)};
}
Entry sound(const char* on_off) {
    return {QStringLiteral("Sound"), QStringLiteral("onoff"), QString::fromUtf8(on_off)};
}
Entry quick_fall(const char* on_off) {
    return {QStringLiteral("Misc"), QStringLiteral("qfall"), QString::fromUtf8(on_off)};
}

// Declared before the cases, which copy it: objects at namespace scope in one file are initialised
// from top to bottom.
const std::vector<Entry> read_values{nickname("Ann"), sound("on"), quick_fall("off")};

// Nine names of other players, for a full list.
Winlist full_list() {
    // Player entry 10 is Xia's place here; the case of a new name without a game expects that
    // number back with the list.
    return winlist_of({{"Computer", 30, 9, 0},
                       {"Pia", 20, 5, 0},
                       {"Quy", 18, 4, 0},
                       {"Rob", 16, 4, 0},
                       {"Sue", 14, 3, 0},
                       {"Tom", 12, 3, 0},
                       {"Uma", 10, 2, 0},
                       {"Vic", 8, 2, 0},
                       {"Wes", 6, 1, 0},
                       {"Xia", 4, 1, 0}},
                      10, 1);
}

// The full list once Zoe's game is added: in the tenth entry, then past Vic.
Winlist zoe_in_eighth() {
    // A climb is a swap, not a shift: Zoe replaces Xia in tenth place, her 9 points beat Vic's 8
    // but not Uma's 10, so she and Vic trade places and Wes stays ninth.
    Winlist winlist = full_list();
    winlist.entries[9] = winlist.entries[7];
    winlist.entries[7] = {"Zoe", 9, 3, 1};
    winlist.player_entry = 8;
    return winlist;
}

// The cases fill these fields by position, and base, mine and merged share a type, so reordering
// them would compile and swap their roles. A disk of nullopt is a missing file, an empty
// StoredState a file with nothing in it.
struct Case {
    const char* what;
    StoredState base;
    std::optional<StoredState> disk;
    StoredState mine;
    StoredState merged;
};

const Winlist start = winlist_of({{"Computer", 7, 4, 1}, {"Ann", 5, 3, 0}, {"Bob", 2, 1, 0}}, 2, 1);

// In the first case the file has Ann third with 5 points; the 3 she gained here make 8, which
// beats the computer's 7 in first place. These two trade places and Bob stays second with 6, so
// the list need not be sorted by points.
const Case cases[] = {
    {"each copy recorded a game: both stay, and the later one climbs past the computer",
     {start, read_values},
     StoredState{winlist_of({{"Computer", 7, 4, 1}, {"Bob", 6, 2, 1}, {"Ann", 5, 3, 0}}),
                 read_values},
     {winlist_of({{"Ann", 8, 4, 1}, {"Computer", 7, 4, 1}, {"Bob", 2, 1, 0}}, 1, 2), read_values},
     {winlist_of({{"Ann", 8, 4, 1}, {"Bob", 6, 2, 1}, {"Computer", 7, 4, 1}}, 1, 3), read_values}},
    {"only this copy recorded games, two of them: the file gets both",
     {start, read_values},
     StoredState{start, read_values},
     {winlist_of({{"Ann", 13, 5, 2}, {"Computer", 7, 4, 1}, {"Bob", 2, 1, 0}}, 1, 2), read_values},
     {winlist_of({{"Ann", 13, 5, 2}, {"Computer", 7, 4, 1}, {"Bob", 2, 1, 0}}, 1, 2), read_values}},
    {"only the other copy recorded a game: this copy's save changes nothing of it",
     {start, read_values},
     StoredState{winlist_of({{"Computer", 9, 5, 2}, {"Ann", 5, 3, 0}, {"Bob", 2, 1, 0}}),
                 read_values},
     {start, read_values},
     {winlist_of({{"Computer", 9, 5, 2}, {"Ann", 5, 3, 0}, {"Bob", 2, 1, 0}}, 2, 1), read_values}},
    {"a value changed here wins, one changed only there stays",
     {start, read_values},
     StoredState{start, {nickname("Bob"), sound("off"), quick_fall("off")}},
     {start, {nickname("Ann"), sound("on"), quick_fall("on")}},
     {start, {nickname("Bob"), sound("off"), quick_fall("on")}}},
    {"both changed the same keys: this copy's values; the key only the other changed is its",
     {start, read_values},
     StoredState{start, {nickname("Bob"), sound("off"), quick_fall("on")}},
     {start, {nickname("Cleo"), sound("off"), quick_fall("off")}},
     {start, {nickname("Cleo"), sound("off"), quick_fall("on")}}},
    {"the file is gone since the start: this copy's state whole",
     {start, read_values},
     std::nullopt,
     {winlist_of({{"Ann", 8, 4, 1}, {"Computer", 7, 4, 1}}, 1, 2), {nickname("Ann")}},
     {winlist_of({{"Ann", 8, 4, 1}, {"Computer", 7, 4, 1}}, 1, 2), {nickname("Ann")}}},
    {"the file was emptied since the start: this copy's entries come back whole",
     {start, read_values},
     StoredState{},
     {winlist_of({{"Ann", 8, 4, 1}, {"Computer", 7, 4, 1}, {"Bob", 2, 1, 0}}, 1, 2), read_values},
     {winlist_of({{"Ann", 8, 4, 1}, {"Computer", 7, 4, 1}, {"Bob", 2, 1, 0}}, 1, 2), read_values}},
    {"a full list on disk: a new name with a game takes the tenth entry and climbs",
     {winlist_of({{"Computer", 30, 9, 0}}, 2, 1), {}},
     StoredState{full_list(), {}},
     {winlist_of({{"Computer", 30, 9, 0}, {"Zoe", 9, 3, 1}}, 2, 1), {}},
     {zoe_in_eighth(), {}}},
    {"a full list on disk: a new name without a game pushes no one out",
     {winlist_of({{"Computer", 30, 9, 0}}, 2, 1), {}},
     StoredState{full_list(), {}},
     {winlist_of({{"Computer", 30, 9, 0}, {"Zoe", 0, 0, 0}}, 2, 1), {}},
     {full_list(), {}}},
};

TEST(SavedState, ASecondSaveKeepsWhatTheFirstWrote) {
    for (const Case& c : cases) {
        const StoredState merged = merge_saves(c.base, c.disk, c.mine);
        // EXPECT rather than ASSERT, so that one wrong case does not hide the others.
        EXPECT_EQ(merged.winlist.entries, c.merged.winlist.entries) << c.what;
        // The numbers on disk are not simply kept: in the third case the disk says player 1 and
        // computer 2, yet 2 and 1 are expected, where Ann and the computer stand.
        EXPECT_EQ(merged.winlist.player_entry, c.merged.winlist.player_entry) << c.what;
        EXPECT_EQ(merged.winlist.computer_entry, c.merged.winlist.computer_entry) << c.what;
        EXPECT_EQ(merged.values, c.merged.values) << c.what;
    }
}

}  // namespace
}  // namespace kubrano::frontend
