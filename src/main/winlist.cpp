// SPDX-License-Identifier: GPL-3.0-or-later
#include "main/winlist.h"

#include <limits>

namespace kubrano::frontend {

namespace {

// A hand-edited counter near the 32-bit limit must not wrap round to a negative score.
void add_saturating(std::int32_t& counter, std::int32_t amount) {
    if (counter > std::numeric_limits<std::int32_t>::max() - amount)
        counter = std::numeric_limits<std::int32_t>::max();
    else
        counter += amount;
}

bool beats(const scores_rec& winner, const scores_rec& other) {
    return winner.points > other.points ||
           (winner.points == other.points && winner.totalg > other.totalg);
}

// The entry at `position` changes places with the first entry above that it now beats.
void climb_once(Winlist& winlist, std::uint8_t& position) {
    const int w = position;
    for (int i = 1; i < w; ++i) {
        if (beats(winlist.at(w), winlist.at(i))) {
            swap_entries(winlist, i, w);
            position = static_cast<std::uint8_t>(i);
            break;
        }
    }
}

const scores_rec* named_entry(const Winlist& winlist, const std::string& name) {
    for (const scores_rec& entry : winlist.entries) {
        if (entry.name == name) return &entry;
    }
    return nullptr;
}

// What `now` holds beyond `before`; a counter that went down (an entry renamed away) adds
// nothing.
scores_rec gained(const scores_rec& now, const scores_rec* before) {
    const scores_rec zero;
    const scores_rec& was = before ? *before : zero;
    const auto gain = [](std::int32_t a, std::int32_t b) { return a > b ? a - b : 0; };
    return scores_rec{now.name, gain(now.points, was.points), gain(now.totalg, was.totalg),
                      gain(now.todayg, was.todayg)};
}

std::size_t utf8_length_of_first(std::string_view text, std::size_t max_chars) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool continuation = (static_cast<unsigned char>(text[i]) & 0xC0U) == 0x80U;
        if (!continuation && chars++ == max_chars) return i;
    }
    return text.size();
}

// An entry's name as the result lines show it for the side that played with it.
std::string shown_name(const scores_rec& entry, rules::Side side, computer::Strength strength) {
    if (side == rules::Side::player || strength == computer::Strength::normal) return entry.name;
    return entry.name + " (" + std::string(computer::strength_label(strength)) + ")";
}

}  // namespace

std::uint8_t find_entry(const Winlist& winlist, std::string_view name) {
    for (int position = 1; position <= winlist_size; ++position) {
        if (winlist.at(position).name == name) return static_cast<std::uint8_t>(position);
    }
    for (int position = 1; position <= winlist_size; ++position) {
        if (winlist.at(position).name.empty()) return static_cast<std::uint8_t>(position);
    }
    return winlist_size;
}

void swap_entries(Winlist& winlist, int a, int b) {
    std::swap(winlist.at(a), winlist.at(b));
    for (std::uint8_t* position : {&winlist.player_entry, &winlist.computer_entry}) {
        if (*position == a)
            *position = static_cast<std::uint8_t>(b);
        else if (*position == b)
            *position = static_cast<std::uint8_t>(a);
    }
}

std::int32_t points_for_stack_top(int stack_top) {
    if (stack_top <= 6) return 2;
    if (stack_top <= 14) return 3;
    return 4;
}

GameResult record_result(Winlist& winlist, const rules::GameState& state,
                         computer::Strength strength) {
    const bool player_won = state.side(rules::Side::computer).topped_out != 0;
    const rules::Side winner_side = player_won ? rules::Side::player : rules::Side::computer;
    const rules::Side loser_side = player_won ? rules::Side::computer : rules::Side::player;
    std::uint8_t& winner_position = player_won ? winlist.player_entry : winlist.computer_entry;
    const std::uint8_t& loser_position = player_won ? winlist.computer_entry : winlist.player_entry;

    GameResult result;
    result.points = points_for_stack_top(state.side(winner_side).stack_top);
    scores_rec& winner = winlist.at(winner_position);
    add_saturating(winner.points, result.points);
    add_saturating(winner.totalg, 1);
    add_saturating(winner.todayg, 1);

    climb_once(winlist, winner_position);

    const scores_rec& won = winlist.at(winner_position);
    const scores_rec& lost = winlist.at(loser_position);
    const std::string won_name = shown_name(won, winner_side, strength);
    const std::string lost_name = shown_name(lost, loser_side, strength);
    result.lines = {
        "* Player " + won_name + " won! *",
        "Player " + won_name + " gets " + std::to_string(result.points) + " points, total=" +
            std::to_string(won.points) + ", rank=" + std::to_string(winner_position),
        "Total games won:" + won_name + " " + std::to_string(won.totalg) + ", " + lost_name + " " +
            std::to_string(lost.totalg),
        "Today games won:" + won_name + " " + std::to_string(won.todayg) + ", " + lost_name + " " +
            std::to_string(lost.todayg),
    };
    return result;
}

Winlist merge_winlists(const Winlist& base, const Winlist& disk, const Winlist& mine) {
    Winlist merged = disk;
    merged.player_entry = merged.computer_entry = 0;
    for (const scores_rec& entry : mine.entries) {
        if (entry.name.empty()) continue;
        const scores_rec added = gained(entry, named_entry(base, entry.name));
        const bool nothing_added = added.points == 0 && added.totalg == 0 && added.todayg == 0;
        std::uint8_t position = find_entry(merged, entry.name);
        scores_rec& target = merged.at(position);
        if (target.name == entry.name) {
            // An entry this copy added nothing to keeps the place the disk gives it.
            if (nothing_added) continue;
            add_saturating(target.points, added.points);
            add_saturating(target.totalg, added.totalg);
            add_saturating(target.todayg, added.todayg);
        } else if (target.name.empty() || !nothing_added) {
            // The disk lost the name (a damaged or emptied file, or the other copy's names
            // pushed it out): it comes back whole, to a free entry, or to the tenth only when it
            // brings games.
            target = entry;
        } else {
            continue;
        }
        // As many places as its new counters earn, one game's climb at a time.
        for (std::uint8_t before = 0; before != position;) {
            before = position;
            climb_once(merged, position);
        }
    }
    const auto position_of = [&merged](const Winlist& from, std::uint8_t position) {
        return find_entry(merged, from.at(position).name);
    };
    merged.player_entry = position_of(mine, mine.player_entry);
    merged.computer_entry = position_of(mine, mine.computer_entry);
    return merged;
}

std::string tidy_nickname(std::string_view text) {
    std::string name;
    for (char c : text) {
        // A line break or other control character in a name read from a file could not be
        // written back as it is, and the name would no longer find its entry.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            name += ' ';
        } else if (c != ';') {
            name += c;
        }
    }
    const auto first = name.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    name = name.substr(first, name.find_last_not_of(" \t") - first + 1);
    name.resize(utf8_length_of_first(name, max_nickname_length));
    // The cut may have left spaces at the new end.
    name.erase(name.find_last_not_of(" \t") + 1);
    return name;
}

NicknameExit editname_exit(Winlist& winlist, std::string_view text) {
    NicknameExit exit{tidy_nickname(text), false};
    if (exit.text.empty()) return exit;
    exit.enable_start = true;
    winlist.player_entry = find_entry(winlist, exit.text);
    winlist.at(winlist.player_entry).name = exit.text;
    return exit;
}

std::vector<std::string> nickname_choices(const Winlist& winlist) {
    std::vector<std::string> names;
    for (const scores_rec& entry : winlist.entries) {
        if (entry.name.empty()) break;
        if (entry.name != computer_name) names.push_back(entry.name);
    }
    return names;
}

WinlistDropIn::WinlistDropIn(rules::RandomSource& random, rules::TimeOfDaySource& clock)
    : random_(random) {
    random_.reseed(clock.milliseconds_of_day());
}

bool WinlistDropIn::pass() {
    int target = first_row_y;
    int arrived = 0;
    for (int& y : row_y_) {
        const int step = static_cast<int>(random_.below(20));
        if (y + step > target) {
            y = target;
            ++arrived;
        } else {
            y += step;
        }
        target += row_height;
    }
    return arrived == winlist_size;
}

}  // namespace kubrano::frontend
