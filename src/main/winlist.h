// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The winlist: ten ranked entries, the scoring of a finished game and the nickname's entry.
// Plain C++: the main window shows what these functions return.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "computer/strength.h"
#include "rules/chance.h"
#include "rules/game_state.h"

namespace kubrano::frontend {

inline constexpr int winlist_size = 10;
inline constexpr std::string_view computer_name = "Computer";
inline constexpr std::string_view game_ended_line = "* The game has ended *";
// Longer nicknames are cut, so that ten names and their separators always fit a stored value.
inline constexpr std::size_t max_nickname_length = 40;

struct scores_rec {
    std::string name;  // empty = free entry
    std::int32_t points = 0;
    std::int32_t totalg = 0;  // games won in all
    std::int32_t todayg = 0;  // games won today
    friend bool operator==(const scores_rec&, const scores_rec&) = default;
};

struct Winlist {
    std::array<scores_rec, winlist_size> entries;  // position 1 at index 0
    std::uint8_t player_entry = 1;
    std::uint8_t computer_entry = 2;

    scores_rec& at(int position) { return entries[static_cast<std::size_t>(position) - 1]; }
    const scores_rec& at(int position) const {
        return entries[static_cast<std::size_t>(position) - 1];
    }
};

// The first entry with exactly this name, else the first free entry, else 10.
std::uint8_t find_entry(const Winlist& winlist, std::string_view name);

// Exchanges two entries; the player's and the computer's positions follow their entries.
void swap_entries(Winlist& winlist, int a, int b);

// Points for a win by the winner's stack top (row 0 at the top, 22 an empty field).
std::int32_t points_for_stack_top(int stack_top);

struct GameResult {
    std::int32_t points = 0;           // won in this game
    std::array<std::string, 4> lines;  // for the gameline, in dark green, one per line
};

// Scores a finished game: the winner is the player when the computer side topped out. The
// winner's entry gains points and games and changes places with the first entry above that it
// now beats. The result lines name the computer with its strength, "Computer (Hard)", unless it
// played Normal; its entry keeps its name.
GameResult record_result(Winlist& winlist, const rules::GameState& state,
                         computer::Strength strength = computer::Strength::normal);

// Two copies of the game kept one winlist: `base` as this copy read it at start, `disk` as the
// other copy left it since, `mine` as this copy holds it now. The result is `disk` with what
// this copy added: each of its entries gains the points and games won since `base` and climbs as
// recording a game would. A name the disk lacks comes back whole, to a free entry, or to the
// tenth when it brings games and none is free. The player's and the computer's entries follow their
// names.
Winlist merge_winlists(const Winlist& base, const Winlist& disk, const Winlist& mine);

// The nickname box's text as it is kept: without ";", control characters as spaces, trimmed,
// at most 40 characters.
std::string tidy_nickname(std::string_view text);

struct NicknameExit {
    std::string text;           // what the nickname box shows from now on
    bool enable_start = false;  // a name was given; the Start button is never disabled again
};

// Leaving the nickname box: a non-empty name selects its entry (or the first free one, or 10)
// and names it; its counters stay. An empty name changes nothing.
NicknameExit editname_exit(Winlist& winlist, std::string_view text);

// The names offered by the nickname box: from the top up to the first free entry, without the
// computer's.
std::vector<std::string> nickname_choices(const Winlist& winlist);

// The rows' drop-in when the winlist view opens: every row's text falls from the top to its
// place by random steps, one pass per frame.
class WinlistDropIn {
  public:
    static constexpr int first_row_y = 7;
    static constexpr int row_height = 30;

    // Reseeds the generator from the clock and puts every row at the top.
    WinlistDropIn(rules::RandomSource& random, rules::TimeOfDaySource& clock);

    // One pass; true when all ten rows arrived in it, which ends the animation.
    bool pass();
    const std::array<int, winlist_size>& row_y() const { return row_y_; }

  private:
    rules::RandomSource& random_;
    std::array<int, winlist_size> row_y_{};
};

}  // namespace kubrano::frontend
