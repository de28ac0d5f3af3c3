// SPDX-License-Identifier: GPL-3.0-or-later
// A replay file holds no more than a game writes: longer lines, longer names, unknown words,
// more events or more events at one moment are refused at the line that goes too far, with a
// message that quotes a few dozen characters at most. Within the bounds, every carried state
// plays without a fault.

#include "play/replay_limits.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "play/carried_state.h"
#include "play/replay_file.h"
#include "support/play_fakes.h"

namespace kubrano::play {
namespace {

// Longer than any message about a file's content needs; far shorter than what it quotes.
constexpr std::size_t longest_message = 200;

Replay small_replay() {
    Replay replay;
    replay.header.program = "0.3";
    replay.header.date = "2026-12-16T20:30:15";
    replay.header.player_name = "Ann";
    replay.header.computer_name = "Computer";
    replay.items = {{0, InputKind::start_request, 0},
                    {0, InputKind::activation, 0},
                    {1000, InputKind::timer1, 0}};
    return replay;
}

// The text with the line that starts with `key` in place of its own.
std::string with_line(std::string text, const std::string& key, const std::string& line) {
    const std::size_t at = text.find("\n" + key) + 1;
    return text.replace(at, text.find('\n', at) - at, line);
}

// `count` events at each of `moments` milliseconds, from 1 on, after the start.
std::string with_events(std::size_t moments, std::size_t count, const std::string& word) {
    const std::string text = replay_text(small_replay());
    std::string events = "events\n0 start\n";
    events.reserve(moments * count * (word.size() + 8));
    for (std::size_t ms = 1; ms <= moments; ++ms)
        for (std::size_t i = 0; i < count; ++i) events += std::to_string(ms) + ' ' + word + '\n';
    const std::size_t from = text.find("events\n");
    return text.substr(0, from) + events + text.substr(text.find("end\n"));
}

std::string repeated(const std::string& piece, std::size_t times) {
    std::string text;
    text.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) text += piece;
    return text;
}

// key=value lines of keys no version writes.
std::string numbered_keys(int count) {
    std::string lines;
    for (int i = 0; i < count; ++i) lines += "future.key" + std::to_string(i) + "=1\n";
    lines.pop_back();
    return lines;
}

std::string carried_line(const std::string& text, const std::string& key) {
    const std::size_t at = text.find("\n" + key) + 1;
    return text.substr(at, text.find('\n', at) - at);
}

TEST(ReplayFile, RefusesWhatNoGameWritesWithAShortMessage) {
    const std::string good = replay_text(small_replay());
    const std::string huge(30U << 20, 'x');
    struct Case {
        const char* name;
        std::string text;
        std::string message;  // found in the message; empty when the replay is read
    };
    const Case cases[] = {
        {"a game as written", good, ""},
        {"a name of 40 characters of four bytes",
         with_line(good, "player=", "player=" + repeated("\xF0\x9F\x98\x80", 40)), ""},
        {"a name of 41 characters", with_line(good, "player=", "player=" + std::string(41, 'a')),
         "player is longer than 40 characters"},
        {"a name of 30 MB", with_line(good, "player=", "player=" + huge),
         "line 4: the line is longer than 512 bytes"},
        {"a date of 30 MB without a line end", good.substr(0, good.find("date=")) + "date=" + huge,
         "line 3: the line is longer than 512 bytes"},
        {"a long computer name", with_line(good, "computer=", "computer=" + std::string(60, 'c')),
         "computer is longer than 40 characters"},
        {"a strength word of 30 MB", with_line(good, "strength=", "strength=" + huge),
         "line 6: the line is longer than 512 bytes"},
        {"an unknown strength word",
         with_line(good, "strength=", "strength=" + std::string(500, 's')),
         "the computer's strength \"ssssssssssssssssssssssssssssssssssssssss...\" (and 460 more "
         "bytes) is not known here"},
        {"an unknown result word", with_line(good, "result=", "result=" + std::string(300, 'r')),
         "(and 260 more bytes) is not known"},
        {"a result word of 30 MB", with_line(good, "result=", "result=" + huge),
         "the line is longer than 512 bytes"},
        {"an event word of 400 bytes", with_line(good, "1000 t1", "1000 " + std::string(400, 'w')),
         "(and 360 more bytes) is not an event"},
        {"a key twice",
         with_line(good, "program=", std::string(300, 'k') + "=1\n" + std::string(300, 'k') + "=2"),
         "(and 260 more bytes) comes twice"},
        {"too many unknown keys", with_line(good, "program=", "program=0.3\n" + numbered_keys(60)),
         "more than 64 key=value lines"},
        {"an unknown carried field",
         with_line(good, "carry.plan=",
                   carried_line(good, "carry.plan=") + ' ' + std::string(200, 'f') + ":1"),
         "(and 160 more bytes) is not known"},
        {"1000 events at one moment", with_events(2, max_events_at_one_ms, "key 1"), ""},
        {"1001 events at one moment", with_events(1, max_events_at_one_ms + 1, "key 1"),
         "line 1015: more than 1000 events at one millisecond"},
        {"3.4 million pauses at one moment", with_events(1, 3'400'000, "pause"),
         "more than 1000 events at one millisecond"},
        {"more events than a replay holds", with_events(max_events / 1000 + 1, 1000, "t2"),
         "more than 2000000 events"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReplayRead read = read_replay(c.text);
        if (c.message.empty()) {
            EXPECT_TRUE(read.replay) << read.message;
            continue;
        }
        EXPECT_FALSE(read.replay);
        EXPECT_EQ(read.problem, ReplayProblem::damaged);
        EXPECT_NE(read.message.find(c.message), std::string::npos) << read.message;
        EXPECT_LT(read.message.size(), longest_message) << read.message;
    }
}

TEST(ReplayFile, WritesTextFieldsNoLongerThanItReads) {
    Replay replay = small_replay();
    replay.header.player_name = repeated("\xC3\xA9", 45) + "\nend";
    replay.header.date = std::string(50, '9');
    const ReplayRead read = read_replay(replay_text(replay));
    ASSERT_TRUE(read.replay) << read.message;
    EXPECT_EQ(read.replay->header.player_name, repeated("\xC3\xA9", 40));
    EXPECT_EQ(read.replay->header.date, std::string(40, '9'));
}

// Each number of the carried records with the largest value a game can give it; lists hold
// it in each of their places.
struct CarriedField {
    int record;  // 0 game, 1 player, 2 computer, 3 plan
    const char* name;
    int max;
    int count;  // numbers in the field: 1, or a list's length
};

constexpr CarriedField carried_fields[] = {
    {0, "running", 1, 1},
    {0, "paused", 1, 1},
    {0, "key", 1, 1},
    {0, "rotation", 1, 1},
    {0, "suspended", 1, 1},
    {0, "attacks", 2'000'000, 1},
    {0, "level", 10, 1},
    {0, "threshold", 255, 1},
    {0, "step", 90, 1},
    {1, "piece", 18, 1},
    {1, "col", 12, 1},
    {1, "row", 22, 1},
    {1, "next", 18, 1},
    {1, "in_play", 1, 1},
    {1, "lines", 8'000'000, 1},
    {1, "tops", 22, 12},
    {1, "stack_top", 22, 1},
    {1, "topped_out", 1, 1},
    {1, "well_found", 1, 1},
    {1, "well_col", 11, 1},
    {1, "high_cols", 12, 1},
    {3, "rank", 25, 1},
    {3, "columns", 11, 26},
    {3, "orientations", 18, 26},
    {3, "top", 22, 1},
    {3, "full_rows", 4, 1},
    {3, "opens_hole", 1, 1},
    {3, "started", 1, 1},
    {3, "ready", 1, 1},
    {3, "target_column", 11, 1},
    {3, "target_orientation", 18, 1},
    {3, "rotations", 3, 1},
};

// The four records with every number picked by `pick(field)`, and the grids by `grid()`.
template <class Pick, class Grid>
CarriedText carried_with(Pick pick, Grid grid) {
    std::string records[4];
    for (int side = 1; side <= 2; ++side) records[side] = "grid:" + grid();
    for (const CarriedField& f : carried_fields) {
        for (int record : f.record == 1 ? std::vector<int>{1, 2} : std::vector<int>{f.record}) {
            std::string& text = records[record];
            if (!text.empty()) text += ' ';
            text += std::string(f.name) + ':';
            for (int i = 0; i < f.count; ++i) text += (i ? "," : "") + std::to_string(pick(f));
        }
    }
    return {records[0], records[1], records[2], records[3]};
}

const auto empty_grid = [] { return std::string(66, '0'); };

TEST(CarriedState, EachNumberIsBoundedByWhatAGameReaches) {
    std::string error;
    const auto at_most = [](const CarriedField& f) { return f.max; };
    ASSERT_TRUE(read_carried_text(carried_with(at_most, empty_grid), error)) << error;
    for (const CarriedField& beyond : carried_fields) {
        SCOPED_TRACE(beyond.name);
        const auto one_more = [&](const CarriedField& f) {
            return &f == &beyond ? f.max + 1 : f.max;
        };
        error.clear();
        EXPECT_FALSE(read_carried_text(carried_with(one_more, empty_grid), error));
        EXPECT_NE(error.find(std::string(beyond.name) + " is out of range 0.." +
                             std::to_string(beyond.max)),
                  std::string::npos)
            << error;
        const auto negative = [&](const CarriedField& f) { return &f == &beyond ? -1 : 0; };
        EXPECT_FALSE(read_carried_text(carried_with(negative, empty_grid), error));
    }
}

// A carried state is whatever the game before left; the minimal case of the fault was a level
// step of INT_MIN, which overflowed at the first tick. Within the bounds, every state plays on
// with ticks and keys without a fault (the sanitizer build reports any).
TEST(CarriedState, AnyStateWithinTheBoundsPlaysOnWithoutAFault) {
    std::mt19937 random(20261216);
    const auto pick = [&](const CarriedField& f) {
        // The ends of each range come often: that is where faults live.
        const int choice = static_cast<int>(random() % 4);
        if (choice == 0) return 0;
        if (choice == 1) return f.max;
        return static_cast<int>(random() % static_cast<unsigned>(f.max + 1));
    };
    const auto grid = [&] {
        std::string text;
        for (int row = 0; row < 22; ++row) {
            const unsigned bits = random() % 2 ? 0xFFFU & static_cast<unsigned>(random()) : 0xFFEU;
            char hex[4];
            std::snprintf(hex, sizeof hex, "%03x", bits);
            text += hex;
        }
        return text;
    };
    for (int n = 0; n < 300; ++n) {
        SCOPED_TRACE(n);
        std::string error;
        const std::optional<CarriedState> carried =
            read_carried_text(carried_with(pick, grid), error);
        ASSERT_TRUE(carried) << error;
        testing::PlayTable t(static_cast<std::uint32_t>(n));
        t.state() = carried->state;
        t.sides.computer.plan() = carried->plan;
        // Before a start, as a replay of a game started while another ran; then a game.
        for (int round = 0; round < 2; ++round) {
            for (int tick = 0; tick < 40; ++tick) {
                t.game.Timer1Timer();
                t.game.Timer2Timer();
                t.game.Timer3Timer();
                t.key(t.host.keys.codes[static_cast<std::size_t>(random() % 8)]);
            }
            t.start();
        }
    }
}

}  // namespace
}  // namespace kubrano::play
