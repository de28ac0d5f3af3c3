// SPDX-License-Identifier: GPL-3.0-or-later
// kubrano-sim at every strength: the sides are named in the summary only when chosen, games stay
// the same for the same seed, and the strength table and the tuner report what they measured.

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "sim_run.h"
#include "simulator.h"
#include "strength_table.h"
#include "weight_tuner.h"

namespace kubrano::tools {
namespace {

using computer::Strength;

using testing::SimRun;
constexpr auto run = [](const std::vector<std::string>& args) { return testing::run_sim(args); };

// The summary without the one field that depends on the wall clock.
std::string without_speed(const std::string& line) {
    // The match takes the space before the field and stops at the newline, so the rest of the line
    // stays as printed.
    return std::regex_replace(line, std::regex(" pieces_per_second=[0-9]+"), "");
}

TEST(KubranoSimStrengths, TheSummaryNamesTheSidesOnlyWhenOneIsChosen) {
    struct Case {
        std::vector<std::string> options;
        std::string sides;  // what precedes "games="
    };
    // Choosing one side names both, the other with its default: normal for the computer, autopilot
    // for the player. Naming the defaults counts as choosing too. A name may be given with a
    // capital but is printed in small letters, as Master shows.
    const Case cases[] = {
        {{}, ""},
        {{"--computer", "hard"}, "computer=hard player=autopilot "},
        {{"--player", "easy"}, "computer=normal player=easy "},
        {{"--computer=Master", "--player=normal"}, "computer=master player=normal "},
        {{"--computer", "normal", "--player", "autopilot"}, "computer=normal player=autopilot "},
    };
    const SimRun plain = run({"games", "--count", "3", "--seed", "9"});
    for (const Case& c : cases) {
        std::vector<std::string> args{"games", "--count", "3", "--seed", "9"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const SimRun r = run(args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out.substr(0, r.out.find("games=")), c.sides) << r.out;
    }
    // Normal against the autopilot, named, plays exactly the games of today's default.
    const SimRun named = run(
        {"games", "--count", "3", "--seed", "9", "--computer", "normal", "--player", "autopilot"});
    // The sides are put in front of the plain line rather than cut from the named one, so the
    // prefix is compared as well.
    EXPECT_EQ(without_speed(named.out),
              "computer=normal player=autopilot " + without_speed(plain.out));
}

// Easy's chance comes from the game's own generator, on either side.
TEST(KubranoSimStrengths, EveryStrengthPlaysTheSameGamesForTheSameSeed) {
    // std::nullopt stands for the autopilot. Easy is tried both as the computer and as the player,
    // since its chance draws could upset the repeat.
    const std::pair<Strength, std::optional<Strength>> pairings[] = {
        {Strength::easy, std::nullopt},     {Strength::normal, std::nullopt},
        {Strength::hard, std::nullopt},     {Strength::master, std::nullopt},
        {Strength::normal, Strength::easy}, {Strength::easy, Strength::hard},
    };
    for (const auto& [computer, player] : pairings) {
        SCOPED_TRACE(std::string(computer::strength_name(computer)) + " against " +
                     player_name(player));
        SimulationOptions options;
        options.count = 4;
        options.seed = 31;
        options.check = true;
        options.computer = computer;
        options.player = player;
        std::ostringstream report;
        // Two runs with equal options in one process: a generator or counter carried over from the
        // first would make the second differ.
        const SimulationSummary first = run_games(options, report);
        const SimulationSummary again = run_games(options, report);
        EXPECT_EQ(report.str(), "");
        EXPECT_EQ(first.invariant_violations, 0u);
        EXPECT_EQ(without_speed(format_summary(first)), without_speed(format_summary(again)));
    }
}

TEST(KubranoSimStrengths, MalformedOptionsAreOneLineAndStatus2) {
    // autopilot is accepted for --player but not for --computer. The -1 after --rounds is read as
    // its value and fails on the range, not as an unknown option; zero rounds are allowed, as the
    // tuner test shows, but zero games are not.
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"games", "--count", "1", "--computer", "expert"},
         "--computer 'expert' is not easy, normal, hard or master"},
        {{"games", "--count", "1", "--computer", "autopilot"}, "--computer 'autopilot' is not"},
        {{"games", "--count", "1", "--player", "hardest"},
         "--player 'hardest' is not autopilot, easy, normal, hard or master"},
        {{"games", "--count", "1", "--player"}, "--player needs a value"},
        {{"strengths", "--games", "0"}, "--games 0 is out of range"},
        {{"strengths", "table"}, "unexpected argument 'table'"},
        {{"tune", "--rounds", "-1"}, "--rounds -1 is out of range"},
        {{"tune", "--weights", "1"}, "unknown option '--weights'"},
    };
    for (const auto& [args, names] : cases) {
        const SimRun r = run(args);
        EXPECT_EQ(r.status, 2) << names;
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(names), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
    }
}

TEST(StrengthTable, WilsonIntervals) {
    struct Case {
        std::uint64_t wins, games;
        double low, high;
    };
    // The bounds are those of 95 % confidence (z = 1.96). For 0 of 10 the upper one is z² / (n +
    // z²) = 3.84 / 13.84 = 0.2775, and 10 of 10 mirrors it: 1 - 0.2775 = 0.7225. At both ends the
    // interval keeps a width, where a plain margin around the rate would shrink to nothing.
    const Case cases[] = {
        {80, 100, 0.7112, 0.8666},
        {0, 10, 0.0, 0.2775},
        {10, 10, 0.7225, 1.0},
        {1000, 2000, 0.4781, 0.5219},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.wins) + " of " + std::to_string(c.games));
        const Interval got = wilson_interval(c.wins, c.games);
        // Half a unit in the fourth decimal, the place to which the expected bounds are rounded.
        EXPECT_NEAR(got.low, c.low, 5e-5);
        EXPECT_NEAR(got.high, c.high, 5e-5);
    }
}

TEST(StrengthTable, ARowPerPairingWithItsGoalJudgedOnTheWinRate) {
    // Makes up a pairing of 100 games without playing: the lines come out as 2550 / 100 = 25.5 and
    // 1200 / 100 = 12.0 a game, and the number of wins is also the per cent.
    const auto result = [](Strength computer, std::optional<Strength> player,
                           std::optional<WinGoal> goal, std::uint64_t wins) {
        SimulationSummary s;
        s.games = 100;
        s.computer_wins = wins;
        s.player_wins = 100 - wins;
        s.computer_lines = 2550;
        s.player_lines = 1200;
        return PairingResult{{computer, player, goal}, s};
    };
    const std::string table = format_strength_table({
        result(Strength::easy, std::nullopt, WinGoal{true, 0.30}, 30),
        result(Strength::hard, Strength::normal, WinGoal{false, 0.80}, 79),
        result(Strength::master, Strength::normal, std::nullopt, 95),
    });
    // 30 wins sit exactly on the limit, and "at most" includes it.
    EXPECT_NE(table.find("| easy | autopilot | 100 | 30 | 30.0 % | 21.9 % to 39.6 % | 25.5 | 12.0 "
                         "| at most 30.0 % | yes |\n"),
              std::string::npos)
        << table;
    // 79.0 % misses 80 %, though the interval of 70.0 to 85.8 % reaches over it: the rate decides,
    // not the interval.
    EXPECT_NE(table.find("| hard | normal | 100 | 79 | 79.0 % | 70.0 % to 85.8 % | 25.5 | 12.0 "
                         "| at least 80.0 % | no |\n"),
              std::string::npos)
        << table;
    // A pairing without a goal still gets its row, with dashes for goal and verdict.
    EXPECT_NE(table.find("| master | normal | 100 | 95 | 95.0 % | 88.8 % to 97.8 % | 25.5 | 12.0 "
                         "| - | - |\n"),
              std::string::npos)
        << table;
}

TEST(StrengthTable, TheCommandPlaysEveryPairing) {
    // Two games a pairing are enough here: the rows are looked for, not the win rates.
    const SimRun r = run({"strengths", "--games", "2", "--seed", "5"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> pairings{"| easy | autopilot |", "| normal | autopilot |",
                                            "| hard | autopilot |", "| master | autopilot |",
                                            "| hard | normal |",    "| master | normal |"};
    // A search starts at the row found before, so the rows must come in this order. Once one is
    // missing, this is npos and the later searches fail too.
    std::size_t at = 0;
    for (const std::string& p : pairings) {
        at = r.out.find(p, at);
        EXPECT_NE(at, std::string::npos) << p << " in order in\n" << r.out;
    }
}

// The tuner prints the weights in the form the source declares them, so that its result can be
// pasted; with no round to run it ends where it starts, at the published weights.
TEST(WeightTuner, PrintsTheWeightsAsTheSourceDeclaresThem) {
    const SimRun r = run({"tune", "--games", "1", "--rounds", "0"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string weights = format_weights(computer::published_hard_weights);
    EXPECT_NE(r.out.find(weights), std::string::npos) << r.out;
    // Position 0 means that the declaration opens the text, with the first weight on a line of its
    // own. The name printed is the tuned one although the published weights are passed in.
    EXPECT_EQ(weights.find("const HardWeights tuned_hard_weights{\n    .landing_height = -225,\n"),
              0u)
        << weights;
}

// Whatever it tries, the search never ends with weights that win fewer of its games.
TEST(WeightTuner, EndsWithWeightsThatWinAtLeastAsOften) {
    TuneOptions options;
    options.games = 2;
    options.rounds = 1;
    options.seed = 3;
    std::ostringstream log;
    const computer::HardWeights found =
        tune_hard_weights(computer::published_hard_weights, options, log);
    // Both sides are counted with the same options, so with the same seed and number of games.
    // Equal is allowed, as a search that finds nothing better may end where it started.
    EXPECT_GE(hard_wins(found, options), hard_wins(computer::published_hard_weights, options))
        << log.str();
    EXPECT_NE(log.str().find("end: "), std::string::npos) << log.str();
}

}  // namespace
}  // namespace kubrano::tools
