// SPDX-License-Identifier: GPL-3.0-or-later
// Scoring and ranking decide who stands where for good, and the result lines are what the
// player reads after every game: both are pinned exactly here.

#include "main/winlist.h"

#include <gtest/gtest.h>

#include <limits>

#include "main/name_list.h"
#include "support/recording_output.h"
#include "winlist_fixtures.h"

namespace kubrano::frontend {
namespace {

using fixtures::make_winlist;

// Builds the end of a game for record_result: the loser is the side marked as topped out, so
// player_won sets the computer's flag. Both stack tops are stored in a byte, so arguments must
// stay within 0 to 255.
rules::GameState finished_game(bool player_won, int player_top, int computer_top) {
    rules::GameState state;
    state.player().stack_top = static_cast<std::uint8_t>(player_top);
    state.computer().stack_top = static_cast<std::uint8_t>(computer_top);
    (player_won ? state.computer() : state.player()).topped_out = 1;
    return state;
}

TEST(Winlist, PointsFollowTheWinnersStackTop) {
    // The pairs sit on both sides of the two steps: 6 still gives 2 points and 7 gives 3, then 14
    // still gives 3 and 15 gives 4. The largest value a byte can hold, 255, gives no more than 22
    // does.
    const std::pair<int, int> cases[] = {{0, 2},  {6, 2},  {7, 3},  {14, 3},
                                         {15, 4}, {22, 4}, {255, 4}};
    for (const auto& [top, points] : cases) EXPECT_EQ(points_for_stack_top(top), points) << top;
}

// Anna wins from position 2 with stack top 18, worth 4 points. Her 5 points become 9, which beats
// the computer's 7, so the two entries change places and both stored positions have to follow.
TEST(Winlist, WorkedExampleSwapsThePlayerToTheTop) {
    // The last two arguments are positions counted from 1, the player's first and then the
    // computer's.
    Winlist winlist = make_winlist({{"Computer", 7, 4, 1}, {"Anna", 5, 3, 0}}, 2, 1);
    const GameResult result = record_result(winlist, finished_game(true, 18, 3));
    EXPECT_EQ(result.points, 4);
    EXPECT_EQ(winlist.player_entry, 1);
    EXPECT_EQ(winlist.computer_entry, 2);
    // The win also adds one to both game counters, from 3 to 4 in total and from 0 to 1 today,
    // while the loser's entry keeps its numbers and just moves down.
    EXPECT_EQ(winlist.at(1), (scores_rec{"Anna", 9, 4, 1}));
    EXPECT_EQ(winlist.at(2), (scores_rec{"Computer", 7, 4, 1}));
    // The winner is named first in the two games lines. Total, rank and counters are those after
    // the win and the swap, hence rank 1 although Anna began at position 2.
    const std::array<std::string, 4> lines = {
        "* Player Anna won! *",
        "Player Anna gets 4 points, total=9, rank=1",
        "Total games won:Anna 4, Computer 4",
        "Today games won:Anna 1, Computer 1",
    };
    EXPECT_EQ(result.lines, lines);
}

// The two stack tops are chosen to give different outcomes: the computer's 5 earns 2 points and
// leaves it second, while the player's 22 would earn 4 and lift it above Anna's 3.
TEST(Winlist, TheComputerWinsWithItsOwnStackTop) {
    Winlist winlist = make_winlist({{"Anna", 3, 1, 1}, {"Computer", 0, 0, 0}}, 1, 2);
    const GameResult result = record_result(winlist, finished_game(false, 22, 5));
    EXPECT_EQ(result.points, 2);  // the computer's stack top 5, not the player's 22
    EXPECT_EQ(winlist.at(2), (scores_rec{"Computer", 2, 1, 1}));  // 2 points do not beat 3
    EXPECT_EQ(result.lines[1], "Player Computer gets 2 points, total=2, rank=2");
    EXPECT_EQ(result.lines[2], "Total games won:Computer 1, Anna 1");
}

// The result lines name the strength the computer played at, unless Normal; the winlist entry
// stays "Computer" whatever the strength, so its games all count together.
TEST(Winlist, TheResultLinesNameTheComputersStrengthUnlessNormal) {
    struct Case {
        computer::Strength strength;
        const char* shown;
    };
    const Case cases[] = {{computer::Strength::easy, "Computer (Easy)"},
                          {computer::Strength::normal, "Computer"},
                          {computer::Strength::hard, "Computer (Hard)"},
                          {computer::Strength::master, "Computer (Master)"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        const std::string shown = c.shown;
        // A new list for every strength keeps the counters at the same starting values, so the
        // expected lines differ in the shown name alone.
        Winlist winlist = make_winlist({{"Anna", 3, 1, 1}, {"Computer", 0, 0, 0}}, 1, 2);
        const GameResult lost = record_result(winlist, finished_game(false, 22, 5), c.strength);
        const std::array<std::string, 4> computer_won = {
            "* Player " + shown + " won! *",
            "Player " + shown + " gets 2 points, total=2, rank=2",
            "Total games won:" + shown + " 1, Anna 1",
            "Today games won:" + shown + " 1, Anna 1",
        };
        EXPECT_EQ(lost.lines, computer_won);

        // The same list goes on into a second game, now lost by the computer. Anna's total rises
        // from 1 to 2, and the strength must also show where the computer is named as the loser.
        const GameResult won = record_result(winlist, finished_game(true, 22, 0), c.strength);
        EXPECT_EQ(won.lines[0], "* Player Anna won! *");
        EXPECT_EQ(won.lines[2], "Total games won:Anna 2, " + shown + " 1");
        // A loss leaves the computer's points and games as the first game set them, and the
        // strength has not leaked into the stored name.
        EXPECT_EQ(winlist.at(2), (scores_rec{"Computer", 2, 1, 1}));
    }
}

// The winner moves once, to the first entry it beats; nothing else is sorted.
TEST(Winlist, RankingSwapsWithTheFirstEntryBeaten) {
    // The numbers are those before the game. The win then adds 4 points and one game to the winner
    // before the comparison with the entry above.
    struct Case {
        const char* what;
        std::int32_t above_points, above_totalg;
        std::int32_t winner_points, winner_totalg;
        int rank;
    };
    // Worked through: 7 + 4 = 11 beats 10. At 11 points each, 3 + 1 = 4 games beat 3 but do not
    // beat 4. In the last row 11 points lose to 12, and 10 games against 0 do not help, because
    // games count at equal points only.
    const Case cases[] = {
        {"more points", 10, 9, 7, 0, 1},
        {"equal points, more games after the win", 11, 3, 7, 3, 1},
        {"equal points and games stay", 11, 4, 7, 3, 2},
        {"fewer points stay", 12, 0, 7, 9, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Winlist winlist = make_winlist({{"Top", c.above_points, c.above_totalg, 0},
                                        {"Anna", c.winner_points, c.winner_totalg, 0}},
                                       2, 1);
        winlist.at(1).name = "Computer";
        record_result(winlist, finished_game(true, 22, 0));
        EXPECT_EQ(winlist.player_entry, c.rank);
        EXPECT_EQ(winlist.at(c.rank).name, "Anna");
    }

    // Anna reaches 5 + 4 = 9. Looking from the top, 10 is not beaten and 8 is, so she swaps with
    // B. C stays at position 3, and B lands in Anna's old place at 4; shifting the entries down
    // instead would give a different order.
    Winlist winlist = make_winlist(
        {{"A", 10, 0, 0}, {"B", 8, 0, 0}, {"C", 5, 0, 0}, {"Anna", 5, 0, 0}, {"Computer", 0, 0, 0}},
        4, 5);
    const GameResult result = record_result(winlist, finished_game(true, 22, 0));
    EXPECT_EQ(winlist.at(2).name, "Anna");
    EXPECT_EQ(winlist.at(3).name, "C");
    EXPECT_EQ(winlist.at(4).name, "B");  // below the 5-point entry
    EXPECT_EQ(result.lines[1], "Player Anna gets 4 points, total=9, rank=2");
}

// Taking the computer's name puts the player on the computer's own entry, so both positions are 2.
TEST(Winlist, ComputerAsNicknameScoresTwiceIntoOneEntry) {
    Winlist winlist = make_winlist({{"Anna", 9, 2, 0}, {"Computer", 1, 1, 0}}, 1, 2);
    const NicknameExit exit = editname_exit(winlist, "Computer");
    EXPECT_TRUE(exit.enable_start);
    EXPECT_EQ(winlist.player_entry, 2);
    // Stack top 10 gives 3 points, so the shared entry goes from 1 to 4 points. The win is counted
    // once there, from 1 to 2 games, and the totals line shows that same counter for both sides.
    const GameResult result = record_result(winlist, finished_game(true, 10, 0));
    EXPECT_EQ(result.lines[2], "Total games won:Computer 2, Computer 2");
    EXPECT_EQ(winlist.at(2), (scores_rec{"Computer", 4, 2, 1}));
}

TEST(Winlist, SwapEntriesCarriesBothPositions) {
    // The player stands at 3 and the computer at 1, the very places being swapped, so each
    // position must change to the other's old value to keep pointing at its own entry.
    Winlist winlist = make_winlist({{"A", 1, 0, 0}, {"B", 2, 0, 0}, {"C", 3, 0, 0}}, 3, 1);
    swap_entries(winlist, 1, 3);
    EXPECT_EQ(winlist.player_entry, 1);
    EXPECT_EQ(winlist.computer_entry, 3);
    EXPECT_EQ(winlist.at(1).name, "C");
    EXPECT_EQ(winlist.at(3).name, "A");
}

TEST(Winlist, CountersStopAtTheirLimitInsteadOfWrapping) {
    constexpr auto top = std::numeric_limits<std::int32_t>::max();
    // Adding 4 points to one below the limit would overflow a signed 32-bit number, and both game
    // counters are already full. All three must end exactly at the limit.
    Winlist winlist = make_winlist({{"Anna", top - 1, top, top}, {"Computer", 0, 0, 0}}, 1, 2);
    record_result(winlist, finished_game(true, 22, 0));
    EXPECT_EQ(winlist.at(1), (scores_rec{"Anna", top, top, top}));
}

TEST(Winlist, FindEntryTakesTheNameThenTheFirstFreeThenTen) {
    Winlist winlist = make_winlist({{"Anna", 0, 0, 0}, {"", 0, 0, 0}, {"Computer", 0, 0, 0}}, 1, 3);
    // Position 2 is free and comes earlier, yet the existing name at 3 is found: a match goes
    // before a free entry.
    EXPECT_EQ(find_entry(winlist, "Computer"), 3);
    EXPECT_EQ(find_entry(winlist, "anna"), 2);  // names match exactly
    // With no empty name left and no match for "Bert", the search falls back to the last position,
    // even though that entry belongs to someone.
    for (auto& entry : winlist.entries)
        if (entry.name.empty()) entry.name = "x";
    EXPECT_EQ(find_entry(winlist, "Bert"), 10);
}

TEST(Winlist, NicknameExitTidiesAndNamesTheEntry) {
    // An entry of 0 stands for no entry at all: the name is empty after tidying, the start stays
    // disabled and the player's position is left alone.
    struct Case {
        const char* typed;
        const char* kept;
        int entry;
    };
    const Case cases[] = {
        {"  Anna  ", "Anna", 1},  // a trimmed read-back would otherwise orphan the entry
        {"Be;rt", "Bert", 3},     // ";" would split the stored list
        {"Computer", "Computer", 2}, {"   ", "", 0}, {"", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Winlist winlist = make_winlist({{"Anna", 5, 1, 0}, {"Computer", 0, 0, 0}}, 1, 2);
        // Starting at 2 makes a move to 1 or 3 visible, and lets the blank names show that the old
        // position is kept.
        winlist.player_entry = 2;
        const NicknameExit exit = editname_exit(winlist, c.typed);
        EXPECT_EQ(exit.text, c.kept);
        EXPECT_EQ(exit.enable_start, c.entry != 0);
        EXPECT_EQ(winlist.player_entry, c.entry != 0 ? c.entry : 2);
        if (c.entry != 0) {
            EXPECT_EQ(winlist.at(c.entry).name, c.kept);
        }
    }
    EXPECT_EQ(tidy_nickname(std::string(50, 'x')), std::string(40, 'x'));
    // Forty characters, not forty bytes; and no space left at the cut.
    std::string accented;
    // Each of these characters takes two bytes in UTF-8, so 45 of them are 90 bytes and the 40
    // that are kept are 80.
    for (int i = 0; i < 45; ++i) accented += "\xc3\xa9";
    EXPECT_EQ(tidy_nickname(accented).size(), 80U);
    // The cut at 40 leaves 39 letters and one space, so trimming has to happen after the cut as
    // well.
    EXPECT_EQ(tidy_nickname(std::string(39, 'x') + "  y"), std::string(39, 'x'));
    // From an edited file: a line break inside would change the name on its way to the file.
    EXPECT_EQ(tidy_nickname("\tAnn\ra\x7f"), "Ann a");
}

TEST(Winlist, AFullTableHandsOutPositionTenWithItsCounters) {
    Winlist winlist;
    // Points fall from 19 at position 1 to 10 at position 10, and no name is empty, so a new name
    // finds neither a match nor a free place.
    for (int i = 1; i <= 10; ++i) winlist.at(i) = {"P" + std::to_string(i), 20 - i, 3, 1};
    winlist.at(10).name = "Computer";
    winlist.computer_entry = 10;
    // The newcomer replaces the name at position 10 but inherits its 10 points and its games. That
    // entry was the computer's, whose position is not moved, so both sides now share it.
    editname_exit(winlist, "Newcomer");
    EXPECT_EQ(winlist.player_entry, 10);
    EXPECT_EQ(winlist.at(10), (scores_rec{"Newcomer", 10, 3, 1}));
    EXPECT_EQ(winlist.computer_entry, 10);
}

TEST(Winlist, NicknameChoicesStopAtTheFirstFreeEntryAndSkipTheComputer) {
    const Winlist winlist = make_winlist({{"Anna", 0, 0, 0},
                                          {"Computer", 0, 0, 0},
                                          {"Bert", 0, 0, 0},
                                          {"", 0, 0, 0},
                                          {"Hidden", 0, 0, 0}},
                                         1, 2);
    // "Hidden" is missing because the empty name at position 4 ends the list, whatever follows it.
    EXPECT_EQ(nickname_choices(winlist), (std::vector<std::string>{"Anna", "Bert"}));
}

TEST(NameList, JoinsAndSplitsTheStoredLists) {
    Winlist winlist = make_winlist({{"Anna", 5, 2, 1}, {"Computer", -3, 0, 0}}, 1, 2);
    // Every item ends with ";", the last one too, so ten entries give ten separators, even where
    // names are empty.
    EXPECT_EQ(join_names(winlist), "Anna;Computer;;;;;;;;;");
    EXPECT_EQ(join_numbers(winlist, &scores_rec::points), "5;-3;0;0;0;0;0;0;0;0;");

    Winlist back;
    back.at(3).name = "kept";
    split_names("X;Y;", back);
    EXPECT_EQ(back.at(1).name, "X");
    EXPECT_EQ(back.at(3).name, "kept");  // entries without an item keep theirs
    split_names("", back);
    EXPECT_EQ(back.at(1).name, "X");  // an empty value names nobody
    // Items beyond the tenth are dropped, as the table has ten places.
    split_names("1;2;3;4;5;6;7;8;9;10;11;12;tail", back);
    EXPECT_EQ(back.at(10).name, "10");

    back.at(1).points = 7;
    // Numbers differ from names here: an empty value resets them to 0 instead of keeping what was
    // there.
    split_numbers("", back, &scores_rec::points, {});
    EXPECT_EQ(back.at(1).points, 0);
    // Spaces around an item and a leading plus sign are accepted. The 99 has no ";" after it, so
    // it is not read.
    split_numbers("4; +5 ;-6;99", back, &scores_rec::points, {});
    EXPECT_EQ(back.at(2).points, 5);
    EXPECT_EQ(back.at(3).points, -6);
    EXPECT_EQ(back.at(4).points, 0);  // after the last ";": no item
}

// A damaged item costs only itself: the reading goes on, and the player hears once per list.
TEST(NameList, BadNumbersReadAsZeroAndAreReportedOnce) {
    Winlist winlist;
    winlist.at(5).totalg = 8;
    std::vector<std::string> reported;
    // The value 2147483648 is one above the largest signed 32-bit number, so it reads as 0 like
    // "x", but adds no second report. The final 7 replaces the earlier 8, which shows that reading
    // went on past the bad items.
    split_numbers("3;x;;2147483648;7;", winlist, &scores_rec::totalg,
                  [&](std::string_view item) { reported.emplace_back(item); });
    EXPECT_EQ(reported, std::vector<std::string>{"x"});
    const std::int32_t expected[] = {3, 0, 0, 0, 7};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(winlist.at(i + 1).totalg, expected[i]) << i;
}

using testing::FixedTimeOfDay;
using testing::ScriptedRandom;

TEST(WinlistDropIn, RowsFallToTheirPlacesAndEndWhenAllArriveInOnePass) {
    // Ten rows draw one step each in every pass, arrived rows included, so 15 passes use up
    // exactly 150 numbers.
    ScriptedRandom steps(std::vector<std::uint32_t>(150, 19));
    FixedTimeOfDay clock(4242);
    WinlistDropIn drop_in(steps, clock);
    EXPECT_EQ(steps.seeds, std::vector<std::uint32_t>{4242});
    // Row 1 (target 7) arrives at once; row 10 (target 277) needs 15 passes of 19.
    int passes = 1;
    while (!drop_in.pass()) ++passes;
    EXPECT_EQ(passes, 15);
    // Rows stop on their target and do not overshoot: 15 steps of 19 make 285, yet the last row
    // rests at 277.
    for (int row = 0; row < 10; ++row) EXPECT_EQ(drop_in.row_y()[row], 7 + 30 * row);
    EXPECT_EQ(steps.bounds, std::vector<std::uint32_t>(150, 20));  // steps of 0 to 19
}

// An arrived row counts again only when its step is not 0, so a 0 drawn in the pass in which
// the last row arrives keeps the animation going for one more pass.
TEST(WinlistDropIn, AZeroStepForAnArrivedRowDelaysTheEnd) {
    std::vector<std::uint32_t> script(160, 19);
    // Draws run row by row within a pass, so index 140 is the first draw of the fifteenth pass.
    // Row 10 arrives in that pass, but row 1 does not count, and the end waits for pass 16; the
    // script therefore holds 160 numbers.
    script[14 * 10] = 0;  // row 1 in pass 15
    ScriptedRandom steps(script);
    FixedTimeOfDay clock;
    WinlistDropIn drop_in(steps, clock);
    int passes = 1;
    while (!drop_in.pass()) ++passes;
    EXPECT_EQ(passes, 16);
}

}  // namespace
}  // namespace kubrano::frontend
