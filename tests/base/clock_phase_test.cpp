// SPDX-License-Identifier: GPL-3.0-or-later
// The phase rule that the window's timers and the virtual clocks share: what each step asks its
// owner to do, and what the rule remembers afterwards.

#include "base/clock_phase.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace kubrano::base {
namespace {

using Change = ClockPhase::Change;

// One call on the clock together with the change it must return. Only an interval step reads ms,
// so the other kinds leave it at 0.
struct Step {
    enum Kind { interval, enable, disable, restart } kind;
    int ms = 0;
    Change expected = Change::none;
};

// The table below fills this struct by position, so a field added or moved here means changing
// every case there.
struct PhaseCase {
    std::string name;
    int start_ms;
    std::vector<Step> steps;
    int interval_after;
    bool enabled_after;
    // Counts restarts over the whole case, not the last step: enabling at 300 and then setting 200
    // gives 2, while enabling twice gives 1.
    int restarts_after;

    // GoogleTest finds this by argument-dependent lookup and prints the case name for the
    // parameter, where it would otherwise dump the struct's bytes.
    friend void PrintTo(const PhaseCase& c, std::ostream* os) { *os << c.name; }
};

class ClockPhaseRule : public testing::TestWithParam<PhaseCase> {};

// Plays the steps in order on a single clock, so each expected change depends on the steps before
// it: an interval of 200 asks for a restart after an enable, but for nothing on a clock still
// disabled.
TEST_P(ClockPhaseRule, AsksForWhatTheRuleSays) {
    const PhaseCase& c = GetParam();
    ClockPhase phase(c.start_ms);
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        const Step& step = c.steps[i];
        Change got = Change::none;
        switch (step.kind) {
            case Step::interval:
                got = phase.set_interval(step.ms);
                break;
            case Step::enable:
                got = phase.set_enabled(true);
                break;
            case Step::disable:
                got = phase.set_enabled(false);
                break;
            case Step::restart:
                got = phase.restart();
                break;
        }
        // A mismatch does not end the loop, so later steps still run and report; the index in the
        // message counts from 0.
        EXPECT_EQ(got, step.expected) << "step " << i;
    }
    // With an empty step list these checks see the state straight from the constructor, which is
    // how a start of -5 is shown to be held as 0.
    EXPECT_EQ(phase.interval(), c.interval_after);
    EXPECT_EQ(phase.enabled(), c.enabled_after);
    EXPECT_EQ(phase.restarts(), c.restarts_after);
}

// The case names become part of the test names, so each must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Steps, ClockPhaseRule,
    testing::Values(
        PhaseCase{"created_disabled", 300, {}, 300, false, 0},
        PhaseCase{"a_negative_interval_counts_as_zero", -5, {}, 0, false, 0},
        PhaseCase{
            "enabling_starts_the_period", 300, {{Step::enable, 0, Change::restart}}, 300, true, 1},
        PhaseCase{"enabling_twice_keeps_the_phase",
                  300,
                  {{Step::enable, 0, Change::restart}, {Step::enable, 0, Change::none}},
                  300,
                  true,
                  1},
        PhaseCase{"the_same_interval_keeps_the_phase",
                  300,
                  {{Step::enable, 0, Change::restart}, {Step::interval, 300, Change::none}},
                  300,
                  true,
                  1},
        PhaseCase{"a_new_interval_restarts_an_enabled_clock",
                  300,
                  {{Step::enable, 0, Change::restart}, {Step::interval, 200, Change::restart}},
                  200,
                  true,
                  2},
        PhaseCase{"a_new_interval_on_a_disabled_clock_only_waits",
                  300,
                  {{Step::interval, 200, Change::none}},
                  200,
                  false,
                  0},
        PhaseCase{"a_negative_interval_equals_zero_and_keeps_the_phase",
                  0,
                  {{Step::enable, 0, Change::restart}, {Step::interval, -1, Change::none}},
                  0,
                  true,
                  1},
        PhaseCase{"disabling_stops",
                  300,
                  {{Step::enable, 0, Change::restart}, {Step::disable, 0, Change::stop}},
                  300,
                  false,
                  1},
        PhaseCase{"disabling_a_disabled_clock_does_nothing",
                  300,
                  {{Step::disable, 0, Change::none}},
                  300,
                  false,
                  0},
        PhaseCase{"the_owner_may_restart_for_its_own_reasons",
                  300,
                  {{Step::enable, 0, Change::restart}, {Step::restart, 0, Change::restart}},
                  300,
                  true,
                  2}),
    [](const testing::TestParamInfo<PhaseCase>& test) { return test.param.name; });

}  // namespace
}  // namespace kubrano::base
