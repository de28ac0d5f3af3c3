// SPDX-License-Identifier: GPL-3.0-or-later
// The strengths' names as the settings file and the command line write them, and their move
// timers.

#include "computer/strength.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace kubrano::computer {
namespace {

TEST(Strength, ParsesItsNamesInAnyCaseAndNothingElse) {
    struct Case {
        std::string_view text;
        std::optional<Strength> want;
    };
    // Blanks around a name and its letter case are ignored, but a blank inside it, a mere prefix
    // such as "har", a longer word or a number gives no strength.
    const Case cases[] = {
        {"easy", Strength::easy},     {"normal", Strength::normal}, {"Hard", Strength::hard},
        {"MASTER", Strength::master}, {"  hard\t", Strength::hard}, {"", std::nullopt},
        {"har", std::nullopt},        {"hardest", std::nullopt},    {"expert", std::nullopt},
        {"h ard", std::nullopt},      {"2", std::nullopt},
    };
    for (const Case& c : cases) {
        // The cases share one expectation, so the trace tells which text failed.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parse_strength(c.text), c.want);
    }
}

TEST(Strength, EveryNameReadsBackAsItsStrength) {
    // An empty optional compares unequal to any strength, so a name that does not parse fails here
    // without being dereferenced.
    for (Strength s : all_strengths) EXPECT_EQ(parse_strength(strength_name(s)), s);
}

TEST(Strength, EasyMovesAtHalfSpeedAndMasterAtDouble) {
    // The interval is a wait, so half speed doubles it: 1500 becomes 3000.
    EXPECT_EQ(move_interval_ms(Strength::easy, 1500), 3000);
    EXPECT_EQ(move_interval_ms(Strength::normal, 1500), 1500);
    // Hard keeps the normal timer; only master shortens it, to 1500 / 2 = 750.
    EXPECT_EQ(move_interval_ms(Strength::hard, 1500), 1500);
    EXPECT_EQ(move_interval_ms(Strength::master, 1500), 750);
}

}  // namespace
}  // namespace kubrano::computer
