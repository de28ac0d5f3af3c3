// SPDX-License-Identifier: GPL-3.0-or-later
// The simulator's checks catch each kind of broken state, and its runs are repeatable: the same
// seed plays the same games, another seed other games.

#include "simulator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <regex>
#include <sstream>
#include <string>

#include "invariants.h"
#include "rules/field_text.h"
#include "rules/piece_catalogue.h"
#include "sim_command_line.h"
#include "support/fields.h"

namespace kubrano::tools {
namespace {

using rules::GameState;

// A mid-game state that keeps every invariant: settled cells on both sides, pieces in play, a
// well on the computer's side and one attack logged.
GameState sound_state() {
    // The cases below count on these figures: the player's topmost settled cell is in row 20
    // (column 4), column 7 starts at row 21, and the computer's column 2 is a well between columns
    // three cells high.
    GameState s;
    testing::set_field(s.player(), {"....#.......", "#.##########"});
    testing::set_field(s.computer(), {"##.#########", "##.#########", "##.#########"});
    s.player().piece = 5;
    s.player().col = 3;
    s.player().row = 4;
    s.player().piece_in_play = 1;
    // Column 11 is the last one inside the wall at column 12, and this piece fits there; the case
    // that sets row 19 therefore breaks the depth alone.
    s.computer().piece = 17;
    s.computer().col = 11;
    s.computer().row = 10;
    s.computer().piece_in_play = 1;
    s.attack_count = 1;
    return s;
}

// Overwrites one byte of a grid, as only a fault could: the grid's own writes keep the wall,
// the floor and the values 0 and 1.
void poke(rules::grid& g, int c, int r, std::uint8_t value) {
    // Cells are stored column after column, grid_rows bytes to a column, so row r of column c is
    // at c * grid_rows + r.
    auto bytes = g.bytes();
    bytes[static_cast<std::size_t>(c * rules::grid_rows + r)] = value;
    // Copies the bytes over the object itself, so bytes() must give the grid's memory in its own
    // order and at its full length.
    std::memcpy(static_cast<void*>(&g), bytes.data(), bytes.size());
}

TEST(Invariants, EachBrokenInvariantIsNamed) {
    struct Case {
        const char* name;
        // Gets the inputs as well as the state, because some faults are a mismatch between the
        // two, such as a log of 2 entries against an attack_count of 1.
        std::function<void(GameState&, InvariantInputs&)> breakit;
        const char* names;  // "" when nothing is broken
    };
    const Case cases[] = {
        {"sound", [](GameState&, InvariantInputs&) {}, ""},
        {"a grid byte of 2",
         [](GameState& s, InvariantInputs&) { poke(s.player().cells, 12, 5, 2); },
         "player grid holds the value 2"},
        {"the wall open",
         [](GameState& s, InvariantInputs&) { poke(s.computer().cells, 12, 7, 0); },
         "computer wall is open at row 7"},
        {"the floor open", [](GameState& s, InvariantInputs&) { poke(s.player().cells, 4, 22, 0); },
         "player floor is open at column 4"},
        {"a stale column top", [](GameState& s, InvariantInputs&) { s.player().col_top[7] = 19; },
         "player col_top[7] is 19, a rescan gives 21"},
        {"a stack top below the stack",
         [](GameState& s, InvariantInputs&) { s.player().stack_top = 21; },
         "player stack_top is 21, the topmost settled cell is in row 20"},
        {"a stack top under the floor",
         [](GameState& s, InvariantInputs&) { s.computer().stack_top = 23; },
         "computer stack_top is 23"},
        {"a piece into the wall", [](GameState& s, InvariantInputs&) { s.player().col = 10; },
         "player falling piece 5 at column 10, row 4 reaches outside the field"},
        {"a piece under the floor", [](GameState& s, InvariantInputs&) { s.computer().row = 19; },
         "computer falling piece 17 at column 11, row 19 reaches outside the field"},
        {"a stale high column count",
         [](GameState& s, InvariantInputs&) { s.computer().high_cols = 3; },
         "computer profile is well_found=1 well_col=2 high_cols=3, a recomputation gives "
         "well_found=1 well_col=2 high_cols=0"},
        {"a lost well", [](GameState& s, InvariantInputs&) { s.computer().well_found = 0; },
         "computer profile is well_found=0"},
        {"a well no longer there after a lock",
         [](GameState& s, InvariantInputs&) { s.computer().well_col = 5; }, "well_col=5"},
        // An attack keeps a well found before it, but cannot lose one.
        {"a kept well after an attack",
         [](GameState& s, InvariantInputs& in) {
             // The same wrong column as in the case before, where it is reported: a recomputation
             // finds the well at column 2, but with computer_well_kept set a differing column is
             // accepted.
             s.computer().well_col = 5;
             in.computer_well_kept = true;
         },
         ""},
        {"a well missed by an attack",
         [](GameState& s, InvariantInputs& in) {
             // The flag excuses a well in another place, not a missing one: column 2 is still a
             // well, so well_found=0 stays an error.
             s.computer().well_found = 0;
             in.computer_well_kept = true;
         },
         "(after an attack)"},
        {"a log entry too many", [](GameState&, InvariantInputs& in) { in.log_entries = 2; },
         "attack_count is 1, the log has 2 entries"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameState s = sound_state();
        // One log entry to match the attack_count of 1, and no kept well. Set before breakit runs,
        // since that may change them.
        InvariantInputs inputs{1, false};
        c.breakit(s, inputs);
        const auto broken = broken_invariants(s, inputs);
        if (*c.names == '\0') {
            EXPECT_TRUE(broken.empty()) << broken.front();
        } else {
            // Exactly one message: a fault must not set off other checks as well. ASSERT_ leaves
            // the test here, because front() below needs an element.
            ASSERT_EQ(broken.size(), 1u);
            EXPECT_NE(broken.front().find(c.names), std::string::npos) << broken.front();
        }
    }
}

// The summary without the one field that depends on the wall clock.
std::string signature(const SimulationSummary& s) {
    return std::regex_replace(format_summary(s), std::regex(" pieces_per_second=[0-9]+"), "");
}

TEST(Simulator, TheSameSeedPlaysTheSameGamesAndAnotherSeedOthers) {
    std::ostringstream report;
    const SimulationOptions options{20, 42, false, true};
    const SimulationSummary first = run_games(options, report);
    const SimulationSummary again = run_games(options, report);
    SimulationOptions other = options;
    other.seed = 43;
    const SimulationSummary different = run_games(other, report);

    // The three runs share this report, so one check covers them: nothing is written while the
    // invariants hold.
    EXPECT_EQ(report.str(), "");
    EXPECT_EQ(first.invariant_violations, 0u);
    EXPECT_EQ(first.games, 20u);
    EXPECT_EQ(first.player_wins + first.computer_wins, 20u);
    // More than 400 pieces, so over 20 a game on average; games that ended almost at once would
    // fail here.
    EXPECT_GT(first.pieces, 20u * 20);
    EXPECT_GT(first.attacks, 0u);
    EXPECT_EQ(signature(first), signature(again));
    EXPECT_NE(signature(first), signature(different));
}

TEST(Simulator, SwiftfallBringsThePlayersPiecesSooner) {
    std::ostringstream report;
    const SimulationSummary normal = run_games({10, 3, false, true}, report);
    const SimulationSummary swift = run_games({10, 3, true, true}, report);
    EXPECT_EQ(report.str(), "");
    EXPECT_EQ(swift.invariant_violations, 0u);
    // Without the block delay the player places more pieces per virtual second.
    const auto rate = [](const SimulationSummary& s) {
        // Games of a different pace last differently long, so totals would not compare. The casts
        // matter: 500 pieces in 1,000,000 ms is 0.0005, which integer division would turn into 0.
        return static_cast<double>(s.pieces) / static_cast<double>(s.virtual_ms);
    };
    EXPECT_GT(rate(swift), rate(normal));
}

TEST(Simulator, TheSummaryIsOneLineOfTheNamedFields) {
    std::istringstream in;
    std::ostringstream out, err;
    ASSERT_EQ(run_kubrano_sim({"games", "--count", "3", "--seed=5", "--check"}, in, out, err), 0)
        << err.str();
    // regex_match has to cover the whole output, so an extra field, another order or a second line
    // fails.
    EXPECT_TRUE(std::regex_match(
        out.str(),
        std::regex(
            "games=3 player_wins=[0-9]+ computer_wins=[0-9]+ mean_player_lines=[0-9]+\\.[0-9]{2} "
            "mean_computer_lines=[0-9]+\\.[0-9]{2} mean_attacks=[0-9]+\\.[0-9]{2} "
            "mean_virtual_seconds=[0-9]+\\.[0-9]{2} pieces=[0-9]+ pieces_per_second=[0-9]+ "
            "invariant_violations=0\n")))
        << out.str();
}

// Told to stop (by Ctrl-C in the real program), a run ends after the game being played and
// sums up the games it played, as a run of that many games would.
TEST(Simulator, AStoppedRunSumsUpTheGamesPlayedSoFar) {
    std::atomic<bool> stop{false};
    SimulationOptions options;
    // Far more games than a test could wait for, so that the run ends through the flag.
    options.count = 1'000'000;
    options.seed = 5;
    options.stop = &stop;
    std::ostringstream report;
    const SimulationSummary stopped =
        run_games(options, report, [&](std::uint64_t done, std::uint64_t) {
            // Set from the progress call after the third game. The count of 3 below holds only if
            // the flag is looked at before a fourth game is played.
            if (done == 3) stop = true;
        });
    EXPECT_TRUE(stopped.stopped);
    EXPECT_EQ(stopped.games, 3u);

    // The seed stays 5, so these are the same three games. The flag has to be taken away, as it is
    // still true and would end the run early.
    options.count = 3;
    options.stop = nullptr;
    const SimulationSummary three = run_games(options, report);
    EXPECT_FALSE(three.stopped);
    EXPECT_EQ(stopped.player_wins, three.player_wins);
    EXPECT_EQ(stopped.pieces, three.pieces);
    EXPECT_EQ(stopped.virtual_ms, three.virtual_ms);

    std::istringstream in;
    std::ostringstream out, err;
    // The flag is still true from the first run, so no game is played. The summary is printed all
    // the same, and the status and the one line on standard error tell that the run was cut short.
    EXPECT_EQ(run_kubrano_sim({"games", "--count", "5"}, in, out, err, false, &stop), exit_stopped);
    EXPECT_TRUE(out.str().starts_with("games=0 ")) << out.str();
    EXPECT_EQ(err.str(), "kubrano-sim: stopped after 0 of 5 games\n");
}

TEST(Simulator, MalformedOptionsAreOneLineAndStatus2) {
    // 4294967296 is 2 to the 32nd, one more than 32 bits hold. --check takes no value, so
    // --check=yes is refused as an unknown option rather than read as --check.
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"games"}, "missing --count N"},
        {{"games", "--count", "0"}, "--count 0 is out of range"},
        {{"games", "--count", "ten"}, "--count needs a number, got 'ten'"},
        {{"games", "--count", "1", "--seed", "4294967296"}, "--seed 4294967296 is out of range"},
        {{"games", "--count", "1", "--fast"}, "unknown option '--fast'"},
        {{"games", "--count", "1", "--check=yes"}, "unknown option '--check=yes'"},
        {{"games", "--count", "1", "extra"}, "unexpected argument 'extra'"},
    };
    for (const auto& [args, names] : cases) {
        std::istringstream in;
        std::ostringstream out, err;
        EXPECT_EQ(run_kubrano_sim(args, in, out, err), 2) << names;
        EXPECT_EQ(out.str(), "");
        EXPECT_NE(err.str().find(names), std::string::npos) << err.str();
    }
}

}  // namespace
}  // namespace kubrano::tools
