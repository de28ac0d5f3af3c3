// SPDX-License-Identifier: GPL-3.0-or-later
// The game's own key repeat in virtual time: when the repeats come for a held key, and what ends
// them.

#include "play/key_repeat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "play/virtual_time.h"

namespace kubrano::play {
namespace {

// Drives a key repeater on virtual time and compares the repeats it makes with a list of expected
// ones. Each case is a script of timed steps: the clock's callback ticks the repeater, which hands
// every repeated key to a callback that records the key and the current time. Presses, releases
// and stops go straight to the repeater, while refuse and allow only change a flag that it asks
// about through its second callback. A separate test checks which bound keys may repeat at all.
constexpr KeyCode left = 37;
constexpr KeyCode right = 39;

struct Step {
    // Steps are listed in ascending time, since virtual time is run forward to each one in turn.
    std::uint64_t at;
    enum { press, release, stop, refuse, allow } what;
    // Stays 0 for stop, refuse and allow, which do not read it.
    KeyCode key = 0;
};

struct RepeatCase {
    const char* what;
    std::vector<Step> steps;
    // Runs past the last step, so that a repeat that should not come would still be recorded.
    std::uint64_t until;
    std::vector<std::string> acts;  // key and time of each repeat, e.g. "L170"
};

std::string act_text(KeyCode key, std::uint64_t at) {
    // Any key but left reads as R, so a case may press only left and right.
    return (key == left ? "L" : "R") + std::to_string(at);
}

TEST(KeyRepeat, AHeldKeyRepeatsAfterTheDelayThenAtTheRateUntilSomethingEndsIt) {
    const RepeatCase cases[] = {
        {"held", {{0, Step::press, left}}, 400, {"L170", "L220", "L270", "L320", "L370"}},
        {"released between repeats",
         {{0, Step::press, left}, {300, Step::release, left}},
         600,
         {"L170", "L220", "L270"}},
        {"released before the delay",
         {{0, Step::press, left}, {169, Step::release, left}},
         600,
         {}},
        {"another key's release does not stop it",
         {{0, Step::press, left}, {100, Step::release, right}},
         230,
         {"L170", "L220"}},
        {"a second key takes over with a fresh delay",
         {{0, Step::press, left}, {200, Step::press, right}, {250, Step::release, left}},
         430,
         {"L170", "R370", "R420"}},
        {"a press again restarts the delay",
         {{0, Step::press, left}, {180, Step::press, left}},
         400,
         {"L170", "L350", "L400"}},
        {"stopped by the focus going away",
         {{0, Step::press, left}, {250, Step::stop}},
         600,
         {"L170", "L220"}},
        // Taking keys again (the pause ends) does not revive it: the key must be pressed anew.
        {"the game no longer takes keys",
         {{0, Step::press, left}, {250, Step::refuse}, {300, Step::allow}},
         600,
         {"L170", "L220"}},
    };
    for (const RepeatCase& c : cases) {
        SCOPED_TRACE(c.what);
        VirtualTime time;
        std::vector<std::string> acts;
        bool game_takes_keys = true;
        // The clock needs its callback before the repeater exists, and the repeater needs the
        // clock. The pointer closes this circle and must be set before time first runs.
        KeyRepeat* repeat_of_clock = nullptr;
        VirtualClock& clock = time.add_clock(1000, [&] { repeat_of_clock->tick(); });
        KeyRepeat repeat(
            clock, [&](KeyCode key) { acts.push_back(act_text(key, time.now())); },
            [&] { return game_takes_keys; });
        repeat_of_clock = &repeat;
        // A press at 0 repeats at 170, then at 220 and 270; a press at 180 repeats first at 350.
        repeat.set_timing(170, 50);
        for (const Step& step : c.steps) {
            // Repeats due earlier are recorded before the step acts: a release at 300 comes after
            // L270 and prevents L320.
            time.run_until(step.at);
            switch (step.what) {
                case Step::press:
                    repeat.press(step.key);
                    break;
                case Step::release:
                    repeat.release(step.key);
                    break;
                case Step::stop:
                    repeat.stop();
                    break;
                case Step::refuse:
                    // Nothing is called on the repeater here; the repeat due at 270 falls while
                    // the flag is false.
                    game_takes_keys = false;
                    break;
                case Step::allow:
                    game_takes_keys = true;
                    break;
            }
        }
        time.run_until(c.until);
        EXPECT_EQ(acts, c.acts);
    }
}

TEST(KeyRepeat, OnlyTheSidewaysAndSpeedUpKeysRepeat) {
    KeyBindings keys;
    keys[KeySlot::move_left] = left;
    keys[KeySlot::move_right] = right;
    keys[KeySlot::speed_up] = 40;
    keys[KeySlot::rotate_left] = 38;
    keys[KeySlot::drop] = 32;
    EXPECT_TRUE(repeats(keys, left));
    EXPECT_TRUE(repeats(keys, right));
    EXPECT_TRUE(repeats(keys, 40));
    // Being bound is not enough: 38 and 32 have slots, but not repeating ones.
    EXPECT_FALSE(repeats(keys, 38));
    EXPECT_FALSE(repeats(keys, 32));
    EXPECT_FALSE(repeats(keys, 0)) << "a key without a code";
    // A key bound to a turn too acts as the turn, which does not repeat.
    keys[KeySlot::rotate_left] = left;
    EXPECT_FALSE(repeats(keys, left));
}

}  // namespace
}  // namespace kubrano::play
