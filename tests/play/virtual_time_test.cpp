// SPDX-License-Identifier: GPL-3.0-or-later
// Virtual clocks keep the window timers' rules, so that the simulator's games follow the same
// timing as real ones.

#include "play/virtual_time.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kubrano::play {
namespace {

TEST(VirtualTime, TicksComeInDueOrderAndTheSameIntervalKeepsThePhase) {
    VirtualTime time;
    std::vector<std::string> ticks;
    VirtualClock& a =
        time.add_clock(300, [&] { ticks.push_back("a" + std::to_string(time.now())); });
    VirtualClock& b =
        time.add_clock(500, [&] { ticks.push_back("b" + std::to_string(time.now())); });
    a.set_enabled(true);
    b.set_enabled(true);
    time.run_until(1000);
    EXPECT_EQ(ticks, (std::vector<std::string>{"a300", "b500", "a600", "a900", "b1000"}));

    ticks.clear();
    a.set_interval(300);  // unchanged: still due at 1200
    b.set_interval(400);  // changed: the period restarts at 1000
    time.run_until(1400);
    EXPECT_EQ(ticks, (std::vector<std::string>{"a1200", "b1400"}));

    ticks.clear();
    a.set_enabled(false);
    b.set_enabled(false);
    EXPECT_FALSE(time.step());
    a.set_enabled(true);  // enabling restarts the period from now
    EXPECT_TRUE(time.step());
    EXPECT_EQ(ticks, std::vector<std::string>{"a1700"});
    EXPECT_EQ(time.milliseconds_of_day(), 1700u);
}

}  // namespace
}  // namespace kubrano::play
