// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim_command_line.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace kubrano::tools {
namespace {

// Runs the simulator's command line inside the test process and judges it by exit status, standard
// output and standard error. A case supplies arguments and a field text, built by field() or spelt
// out; run() hands the text over as standard input and brings the three results back in a SimRun.
// Well-formed plans are compared as whole lines, while malformed calls are matched on the words
// that name the problem. The tests share no state; the malformed one makes a temporary folder and
// removes it at its end.
struct SimRun {
    int status;
    std::string out;
    std::string err;
};

SimRun run(const std::vector<std::string>& args, const std::string& input = "") {
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    const int status = run_kubrano_sim(args, in, out, err);
    return {status, out.str(), err.str()};
}

// Pads with empty rows on top, so three given rows become 19 empty ones and then the three. A row
// takes 13 characters with its newline, which makes 286 for 22 rows; the width of the given rows
// is not checked here.
std::string field(const std::vector<std::string>& bottom_rows) {
    std::string text;
    for (std::size_t r = bottom_rows.size(); r < 22; ++r) text += "............\n";
    for (const std::string& row : bottom_rows) text += row + "\n";
    return text;
}

TEST(KubranoSimPlan, PrintsThePlanForAFieldOnStandardInput) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> rows;
        std::string line;
    };
    const Case cases[] = {
        // Empty field: the O at column 0, rank 2.
        {{"plan", "--piece", "0", "-"}, {}, "rank=2 column=0 orientation=0 rotations=0\n"},
        // T entered as 7: orientation 5 at column 0, two turns.
        {{"plan", "--piece=7", "-"}, {}, "rank=2 column=0 orientation=5 rotations=2\n"},
        // The bar goes upright into the well at column 3.
        {{"plan", "--piece", "18", "--next", "4", "-"},
         {"###.########", "###.########", "###.########"},
         "rank=1 column=3 orientation=17 rotations=1\n"},
        // With the bar coming next, the pit beside the well no longer counts.
        {{"plan", "--next", "17", "--piece", "0", "-"},
         {"....##......", ".#.###.#.#.#", ".#.###.#.#.#", "######.#####", "########.###",
          "##.#########", ".###########"},
         "rank=2 column=4 orientation=0 rotations=0\n"},
    };
    for (const Case& c : cases) {
        const SimRun r = run(c.args, field(c.rows));
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, c.line);
        EXPECT_EQ(r.err, "");
    }
}

TEST(KubranoSimPlan, NoMoveGivesRank25AndThePreviousTarget) {
    // No move is still status 0 with a plan line on standard output. Rank 25 and the message on
    // standard error tell it from a plan that was found.
    const SimRun r = run({"plan", "--piece", "0", "-"}, field({".#.#.#.#.#.#", ".#.#.#.#.#.#"}));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "rank=25 column=0 orientation=0 rotations=0\n");
    EXPECT_EQ(r.err, "error, no move found\n");
}

TEST(KubranoSimPlan, MalformedInputIsOneLineAndStatus2) {
    const std::string good = field({});
    // mkdtemp writes the real name over the X's in place, so the string must be writable, and the
    // pipe's path can be put together only afterwards.
    std::string folder = std::filesystem::temp_directory_path() / "kubrano_sim_XXXXXX";
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    const std::string pipe = folder + "/field.txt";
    // Nobody opens the writing end, so plainly opening this pipe to read would block and hang the
    // test.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::string long_line = good;
    long_line.replace(0, 12, ".............");
    std::string bad_char = good;
    // With 13 characters to a line, index 13 * 4 + 2 = 54 is the third character of the fifth
    // line; the message counts both from 1.
    bad_char[13 * 4 + 2] = 'o';
    struct Case {
        std::vector<std::string> args;
        std::string input;
        std::string names;  // a part of the message that names the problem
    };
    const Case cases[] = {
        {{}, good, "missing subcommand"},
        {{"solve"}, good, "unknown subcommand 'solve'"},
        {{"plan", "-"}, good, "missing --piece"},
        {{"plan", "--piece", "0"}, good, "missing FIELD"},
        {{"plan", "--piece"}, good, "--piece needs a value"},
        {{"plan", "--piece", "19", "-"}, good, "--piece 19 is out of range 0..18"},
        {{"plan", "--piece", "-1", "-"}, good, "out of range 0..18"},
        {{"plan", "--piece", "two", "-"}, good, "--piece needs a number, got 'two'"},
        {{"plan", "--piece", "0", "--next", "18", "-"}, good, "--next 18 is out of range 0..17"},
        {{"plan", "--piece", "0", "--speed", "3", "-"}, good, "unknown option '--speed'"},
        {{"plan", "--piece", "0", "-x", "-"}, good, "unknown option '-x'"},
        {{"plan", "--piece", "0", "-", "-"}, good, "more than one FIELD"},
        {{"plan", "--piece", "0", "/nonexistent/field.txt"}, good, "Unable to read the field file"},
        {{"plan", "--piece", "0", "/"}, good, "it is a folder"},
        // Once read until the memory ran out, or waited on for ever.
        {{"plan", "--piece", "0", "/dev/zero"},
         good,
         "Unable to read the field file \"/dev/zero\": it is a device, not a file."},
        {{"lock", "--side", "player", "--at", "0,5,0", "-", pipe},
         good,
         "Unable to read the field file \"" + pipe + "\": it is a named pipe, not a file."},
        {{"plan", "--piece", "0", "-"},
         std::string(1 << 20, '.') + ".",
         "standard input holds more than a field file may"},
        {{"plan", "--piece", "0", "-"}, good + "............\n", "23 lines, expected 22"},
        {{"plan", "--piece", "0", "-"}, "", "0 lines, expected 22"},
        {{"plan", "--piece", "0", "-"}, long_line, "line 1 has 13 characters, expected 12"},
        {{"plan", "--piece", "0", "-"}, bad_char, "line 5 column 3: unexpected character 'o'"},
    };
    for (const Case& c : cases) {
        const SimRun r = run(c.args, c.input);
        EXPECT_EQ(r.status, 2) << c.names;
        EXPECT_EQ(r.out, "") << c.names;
        EXPECT_NE(r.err.find(c.names), std::string::npos) << r.err;
        // The first newline has to be the last character. An empty text would also pass, since
        // npos equals 0 - 1, but the check above has already asked for a message.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
    }
    // A failed EXPECT_ does not leave the function, so the folder goes away after failed cases
    // too.
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace kubrano::tools
