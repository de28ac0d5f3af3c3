// SPDX-License-Identifier: GPL-3.0-or-later
// kubrano-sim lock on the worked examples of the lock and attack rules: what is removed, what is
// sent and logged, the lift of the victim's piece, a victim over the top, and the exact output.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "rules/chance.h"
#include "rules/field_text.h"
#include "sim_run.h"

namespace kubrano::tools {
namespace {

namespace fs = std::filesystem;

using testing::SimRun;

// Writes both fields (given by their bottom rows) to files and runs "kubrano-sim lock" on them
// with `options` before the two file names.
class LockQuery : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("kubrano_lock_" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    SimRun lock(std::vector<std::string> options, const std::vector<std::string>& player_rows,
                const std::vector<std::string>& computer_rows) {
        options.insert(options.begin(), "lock");
        options.push_back(write("player.txt", player_rows));
        options.push_back(write("computer.txt", computer_rows));
        return testing::run_sim(options);
    }

  private:
    std::string write(const std::string& name, const std::vector<std::string>& rows) {
        const fs::path path = dir_ / name;
        std::ofstream(path) << rules::field_text_from_bottom(rows);
        return path.string();
    }
    fs::path dir_;
};

// The rows an attack of k rows adds with the generator seeded with `seed`, top row first: per
// row from the bottom up, the hole is drawn, then a tile for each of the 11 blocks.
std::vector<std::string> attack_rows(std::uint32_t seed, int k) {
    rules::Pcg32Random random(seed);
    std::vector<std::string> rows;
    for (int i = 0; i < k; ++i) {
        std::string row(12, '#');
        row[random.below(12)] = '.';
        for (int tile = 0; tile < 11; ++tile) random.below(5);
        rows.insert(rows.begin(), row);
    }
    return rows;
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Each column's topmost occupied row in a field given by its bottom rows; 22 when empty.
std::string col_tops(const std::vector<std::string>& bottom_rows) {
    const int first_row = 22 - static_cast<int>(bottom_rows.size());
    std::string tops;
    for (std::size_t c = 0; c < 12; ++c) {
        int top = 22;
        for (std::size_t i = 0; i < bottom_rows.size() && top == 22; ++i)
            if (bottom_rows[i][c] == '#') top = first_row + static_cast<int>(i);
        tops += (c ? "," : "") + std::to_string(top);
    }
    return tops;
}

struct Expected {
    std::string player_header;
    std::vector<std::string> player_rows;
    std::string computer_header;
    std::vector<std::string> computer_rows;
    std::vector<std::string> tail;  // the log, sound and winner lines
};

std::string text(const Expected& e) {
    std::string s = e.player_header + "\n" + rules::field_text_from_bottom(e.player_rows) +
                    e.computer_header + "\n" + rules::field_text_from_bottom(e.computer_rows) +
                    "col_top player=" + col_tops(e.player_rows) +
                    " computer=" + col_tops(e.computer_rows) + "\n";
    for (const std::string& line : e.tail) s += line + "\n";
    return s;
}

const std::vector<std::string> cleared_log_and_sound = {
    "log: 1. 1 Line added to Computer from Player", "sound: line_cleared", "winner=none"};

TEST_F(LockQuery, TwoAdjacentRowsSendOneRowWithItsLogLine) {
    const SimRun r = lock({"--side", "player", "--at", "17,11,18"},
                          {"###########.", "###########."}, {"#####.######"});
    const Expected want{
        "player lines=2 stack_top=20 topped_out=0 row=18",
        {"...........#", "...........#"},
        "computer lines=0 stack_top=20 topped_out=0 row=0 well_found=0 well_col=0 high_cols=0",
        std::vector<std::string>{"#####.######"} + attack_rows(1, 1),
        cleared_log_and_sound};
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, text(want));
    EXPECT_EQ(r.err, "");
}

TEST_F(LockQuery, FourRowsSendFourAndAComputerClearPlaysNoSound) {
    const std::vector<std::string> four(4, "###########.");
    const SimRun by_player =
        lock({"--side", "player", "--at", "17,11,18", "--seed", "9"}, four, {});
    const Expected want{
        "player lines=4 stack_top=22 topped_out=0 row=18",
        {},
        "computer lines=0 stack_top=18 topped_out=0 row=0 well_found=0 well_col=0 high_cols=0",
        attack_rows(9, 4),
        {"log: 1. 4 Lines added to Computer from Player", "sound: four_lines_cleared",
         "winner=none"}};
    EXPECT_EQ(by_player.status, 0) << by_player.err;
    EXPECT_EQ(by_player.out, text(want));

    const SimRun by_computer = lock({"--side", "computer", "--at", "17,11,18"}, {}, four);
    const Expected want_computer{
        "player lines=0 stack_top=18 topped_out=0 row=0",
        attack_rows(1, 4),
        // The profile after the lock finds no well; well_col keeps the well of before.
        "computer lines=4 stack_top=22 topped_out=0 row=18 well_found=0 well_col=11 high_cols=0",
        {},
        {"log: 1. 4 Lines added to Player from Computer", "winner=none"}};
    EXPECT_EQ(by_computer.status, 0) << by_computer.err;
    EXPECT_EQ(by_computer.out, text(want_computer));
}

TEST_F(LockQuery, SplitClearsSendOnTheirLastRow) {
    // Rows 19 and 21 complete, row 20 does not: two removals of one row, then 1 row sent.
    const SimRun two = lock({"--side", "player", "--at", "17,11,18"},
                            {"###########.", "#####.#####.", "###########."}, {});
    const Expected want_two{
        "player lines=2 stack_top=20 topped_out=0 row=18",
        {"...........#", "#####.######"},
        "computer lines=0 stack_top=21 topped_out=0 row=0 well_found=0 well_col=0 high_cols=0",
        attack_rows(1, 1),
        cleared_log_and_sound};
    EXPECT_EQ(two.status, 0) << two.err;
    EXPECT_EQ(two.out, text(want_two));

    // Rows 18, 19 and 21: three removals, and 2 rows sent when row 21 goes.
    const SimRun three =
        lock({"--side", "player", "--at", "17,11,18"},
             {"###########.", "###########.", "#####.#####.", "###########."}, {"#.##########"});
    const Expected want_three{
        "player lines=3 stack_top=21 topped_out=0 row=18",
        {"#####.######"},
        "computer lines=0 stack_top=19 topped_out=0 row=0 well_found=0 well_col=0 high_cols=0",
        std::vector<std::string>{"#.##########"} + attack_rows(1, 2),
        {"log: 1. 2 Lines added to Computer from Player", "sound: line_cleared", "winner=none"}};
    EXPECT_EQ(three.status, 0) << three.err;
    EXPECT_EQ(three.out, text(want_three));
}

TEST_F(LockQuery, AVictimPushedOverTheTopLosesAtOnce) {
    // The computer's stack reaches row 1 and two rows come (three cleared): it tops out, its
    // rows are not moved up, the new rows replace its bottom rows, and the player wins.
    const std::vector<std::string> three_rows(3, "###########.");
    const SimRun r = lock({"--side", "player", "--at", "17,11,18"}, three_rows,
                          std::vector<std::string>(21, "#..........."));
    const Expected want{
        "player lines=3 stack_top=21 topped_out=0 row=18",
        {"...........#"},
        "computer lines=0 stack_top=1 topped_out=1 row=0 well_found=0 well_col=0 high_cols=1",
        std::vector<std::string>(19, "#...........") + attack_rows(1, 2),
        {"log: 1. 2 Lines added to Computer from Player", "sound: line_cleared", "sound: you_won",
         "winner=player"}};
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, text(want));

    // A stack top of exactly k survives: it becomes 0.
    const SimRun just = lock({"--side", "player", "--at", "17,11,18"}, three_rows,
                             std::vector<std::string>(20, "#..........."));
    EXPECT_NE(just.out.find("computer lines=0 stack_top=0 topped_out=0 "), std::string::npos)
        << just.out;
    EXPECT_NE(just.out.find("winner=none\n"), std::string::npos);
}

TEST_F(LockQuery, TheVictimsPieceIsLiftedByTheWholeAttackWhenTheRowsReachIt) {
    struct Case {
        const char* other;
        std::vector<std::string> computer_rows;
        int want_row;
    };
    // Three rows cleared by the player send 2.
    const Case cases[] = {
        // One free row under the square's low column: lifted by 2, not 1.
        {"0,5,17", {".###########", ".###########"}, 15},
        // Two free rows: the new rows do not reach it.
        {"0,5,16", {".###########", ".###########"}, 16},
        // From row 1 it can only go to row 0.
        {"0,5,1", std::vector<std::string>(18, "#.##########"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.other);
        const SimRun r = lock({"--side", "player", "--at", "17,11,18", "--other", c.other},
                              std::vector<std::string>(3, "###########."), c.computer_rows);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find("topped_out=0 row=" + std::to_string(c.want_row) + " well_found="),
                  std::string::npos)
            << r.out;
    }
}

TEST_F(LockQuery, RefusesPiecesThatDoNotFitAndMalformedInput) {
    struct Case {
        std::vector<std::string> options;
        std::string names;
    };
    const Case cases[] = {
        {{"--side", "player", "--at", "17,10,18"},
         "player piece 17 does not fit at column 10, row 18"},
        {{"--side", "player", "--at", "18,9,0"}, "does not fit"},  // into the wall
        {{"--side", "computer", "--at", "0,0,0", "--other", "0,0,21"},
         "player piece 0 does not fit"},
        {{"--at", "0,5,0"}, "missing --side"},
        {{"--side", "left", "--at", "0,5,0"}, "--side must be player or computer"},
        {{"--side", "player"}, "missing --at"},
        {{"--side", "player", "--at", "0,5"}, "--at needs P,C,R, got '0,5'"},
        {{"--side", "player", "--at", "0,5,0,1"}, "needs P,C,R"},
        {{"--side", "player", "--at", "19,5,0"}, "--at orientation 19 is out of range 0..18"},
        {{"--side", "player", "--at", "0,12,0"}, "--at column 12 is out of range 0..11"},
        {{"--side", "player", "--at", "0,5,x"}, "--at row needs a number, got 'x'"},
        {{"--side", "player", "--at", "0,5,0", "--seed", "-1"}, "--seed -1 is out of range"},
    };
    for (const Case& c : cases) {
        const SimRun r = lock(c.options, {"###########."}, {});
        EXPECT_EQ(r.status, 2) << c.names;
        EXPECT_EQ(r.out, "") << c.names;
        EXPECT_NE(r.err.find(c.names), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

}  // namespace
}  // namespace kubrano::tools
