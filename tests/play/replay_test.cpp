// SPDX-License-Identifier: GPL-3.0-or-later
// Replays: games recorded as they are played, and played again to the same end. The games are
// whole games in virtual time with the autopilot at the player's keys; a message box lets time run
// on inside it, as the real one does.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "play/end_digest.h"
#include "play/game_recorder.h"
#include "play/player_autopilot.h"
#include "play/replay_check.h"
#include "play/replay_file.h"
#include "play/replay_report.h"
#include "support/fields.h"
#include "support/play_fakes.h"

namespace kubrano::play {
namespace {

using testing::PlayTable;

constexpr std::uint64_t game_time_limit_ms = 3'600'000;

// A game window with a player at its keys, recording every game.
struct RecordingTable {
    PlayTable t;
    VirtualClock& move_clock = t.time.add_clock(1, [this] { pilot.on_move_tick(); });
    PlayerAutopilot pilot{t.host.keys, move_clock};
    SideTakeover takeover{t.game, rules::Side::player, pilot};
    std::vector<Replay> replays;
    GameRecorder recorder{t.game, t.host.keys, t.sides.computer, hooks()};
    // How many clock ticks each message lets run before it closes.
    int ticks_in_message = 0;
    int messages = 0;

    // The seed picks the time of day of the first start, which seeds the generator.
    explicit RecordingTable(std::uint32_t seed) : t(seed) {
        t.time.run_until(seed * 104'729ULL);
        t.view.during_message = [this] {
            ++messages;
            for (int i = 0; i < ticks_in_message; ++i) t.time.step();
        };
    }

    RecorderHooks hooks() {
        RecorderHooks h;
        h.now_ms = [this] { return t.time.now(); };
        h.header = [] {
            ReplayHeader header;
            header.program = "test";
            header.date = "2026-12-16T20:00:00";
            header.player_name = "Nick";
            header.computer_name = "Computer";
            return header;
        };
        h.finished = [this](Replay&& replay) { replays.push_back(std::move(replay)); };
        return h;
    }

    // Starts a game and lets time run until a replay is finished.
    void play_game() {
        const std::size_t before = replays.size();
        t.start();
        pilot.set_active(true);
        const std::uint64_t until = t.time.now() + game_time_limit_ms;
        while (replays.size() == before && t.time.now() < until) t.time.step();
        ASSERT_GT(replays.size(), before) << "the game did not end";
    }

    void run_for(std::uint64_t ms) { t.time.run_until(t.time.now() + ms); }
};

std::vector<std::size_t> positions_of(const Replay& replay, InputKind kind) {
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < replay.items.size(); ++i)
        if (replay.items[i].kind == kind) found.push_back(i);
    return found;
}

TEST(Replay, EveryGameReplaysToItsOwnEndAlsoAfterTheGamesBeforeIt) {
    RecordingTable table(11);
    for (int i = 0; i < 4; ++i) table.play_game();
    for (const Replay& replay : table.replays) {
        const ReplayOutcome outcome = check_replay(replay);
        EXPECT_TRUE(outcome.matches) << outcome.divergence;
        EXPECT_EQ(outcome.replayed, replay.summary);
        EXPECT_NE(replay.summary.result, ReplayResult::unfinished);
    }
}

// The second game starts where the first left off: its replay carries the first game's fields,
// pieces and the computer's plan tables through the text.
TEST(Replay, TheTextReadsBackAsTheSameReplay) {
    RecordingTable table(12);
    table.play_game();
    const rules::GameState first_end = table.t.state();
    const computer::computer_plan first_plan = table.t.plan();
    table.play_game();
    const Replay& second = table.replays[1];
    const std::string text = replay_text(second);
    const ReplayRead read = read_replay(text);
    ASSERT_TRUE(read.replay) << read.message;
    EXPECT_EQ(read.replay->items, second.items);
    EXPECT_EQ(read.replay->summary, second.summary);
    EXPECT_EQ(replay_text(*read.replay), text);
    const CarriedState& carried = read.replay->header.carried;
    for (rules::Side side : {rules::Side::player, rules::Side::computer}) {
        EXPECT_EQ(carried.state.side(side).cells.bytes(), first_end.side(side).cells.bytes());
        EXPECT_EQ(carried.state.side(side).col_top, first_end.side(side).col_top);
        EXPECT_EQ(carried.state.side(side).piece, first_end.side(side).piece);
        EXPECT_EQ(carried.state.side(side).well_col, first_end.side(side).well_col);
    }
    EXPECT_EQ(carried.plan.best_column, first_plan.best_column);
    EXPECT_EQ(carried.plan.target_column, first_plan.target_column);
    EXPECT_TRUE(check_replay(*read.replay).matches);
}

// "error, no move found" is rare in play (twice in two thousand games), so the table brings it
// about: the computer's square is due on a field where it fits nowhere, and the start of the
// next game is asked for while the game clock still runs, as the main window may while a message
// of its own is open. The game clock's next tick brings the square in before the start is made,
// and while its message is open, time runs on. Both the message and the field the recording
// began with must be replayed for the replay to match.
TEST(Replay, InputsWhileTheMessageIsOpenAreReplayedInsideIt) {
    RecordingTable table(5);
    table.t.start();
    testing::set_field(table.t.computer(), {".#.#.#.#.#.#", ".#.#.#.#.#.#"});
    table.t.computer().next_piece = 0;
    table.t.computer().piece_in_play = 0;
    table.t.game.request_new_game();
    table.ticks_in_message = 6;
    table.t.game.Timer1Timer();
    ASSERT_EQ(table.messages, 1);
    table.t.game.FormActivate();
    table.pilot.set_active(true);
    table.run_for(20'000);
    table.t.game.stop();
    ASSERT_EQ(table.replays.size(), 2U);  // the first game, left unfinished, and this one
    const Replay& replay = table.replays[1];

    const std::vector<std::size_t> opened = positions_of(replay, InputKind::message_opened);
    const std::vector<std::size_t> closed = positions_of(replay, InputKind::message_closed);
    ASSERT_EQ(opened.size(), 1U);
    ASSERT_EQ(closed.size(), 1U);
    EXPECT_EQ(replay.items[opened[0] - 2].kind, InputKind::timer1);  // with its time of day
    const auto inside = std::count_if(replay.items.begin() + static_cast<std::ptrdiff_t>(opened[0]),
                                      replay.items.begin() + static_cast<std::ptrdiff_t>(closed[0]),
                                      [](const ReplayItem& item) { return is_input(item.kind); });
    EXPECT_GT(inside, 0);
    const ReplayOutcome outcome = check_replay(replay);
    EXPECT_TRUE(outcome.matches) << outcome.divergence;

    // The game shows its message where the record must say so.
    Replay unmarked = replay;
    unmarked.items.erase(unmarked.items.begin() + static_cast<std::ptrdiff_t>(closed[0]));
    unmarked.items.erase(unmarked.items.begin() + static_cast<std::ptrdiff_t>(opened[0]));
    EXPECT_FALSE(check_replay(unmarked).divergence.empty());
    // From an empty field the square fits, and no message comes where the record holds one.
    Replay fresh = replay;
    fresh.header.carried.state.computer().cells.clear();
    EXPECT_FALSE(check_replay(fresh).divergence.empty());
}

TEST(Replay, ChangedKeysAreRecordedWhereTheGameReadsThem) {
    RecordingTable table(14);
    table.t.start();
    table.pilot.set_active(true);
    table.run_for(20'000);
    // The player swaps left and right in the settings during the game.
    std::swap(table.t.host.keys[KeySlot::move_left], table.t.host.keys[KeySlot::move_right]);
    table.run_for(20'000);
    table.t.game.stop();
    ASSERT_EQ(table.replays.size(), 1U);
    const Replay& replay = table.replays[0];
    ASSERT_EQ(replay.key_sets.size(), 1U);
    EXPECT_EQ(replay.key_sets[0], table.t.host.keys);
    EXPECT_EQ(replay.header.keys, testing::default_keys());
    const std::size_t change = positions_of(replay, InputKind::key_bindings).at(0);
    EXPECT_EQ(replay.items[change - 1].kind, InputKind::key_down);
    EXPECT_TRUE(check_replay(replay).matches);

    Replay unchanged = replay;
    unchanged.items.erase(unchanged.items.begin() + static_cast<std::ptrdiff_t>(change));
    EXPECT_FALSE(check_replay(unchanged).matches);
}

TEST(GameRecorder, KeepsEachGameFromItsStartRequestToItsEnd) {
    struct Case {
        const char* name;
        void (*act)(RecordingTable&);
        std::size_t replays;
        ReplayResult result;
        std::optional<InputKind> last;  // the last input recorded, where the case decides it
    };
    const Case cases[] = {
        {"a start called off before it was made is no game",
         [](RecordingTable& r) {
             r.t.game.request_new_game();
             r.t.game.cancel_new_game_request();
             r.run_for(5000);
         },
         0, ReplayResult::unfinished, std::nullopt},
        {"a stopped game ends with the stop",
         [](RecordingTable& r) {
             r.t.start();
             r.pilot.set_active(true);
             r.run_for(30'000);
             r.t.game.stop();
         },
         1, ReplayResult::stopped, InputKind::stop},
        {"a paused and stopped game",
         [](RecordingTable& r) {
             r.t.start();
             r.run_for(3'000);
             r.t.game.toggle_pause();
             r.run_for(10'000);
             r.t.game.stop();
         },
         1, ReplayResult::stopped, InputKind::stop},
        {"a new start leaves the game before it unfinished",
         [](RecordingTable& r) {
             r.t.start();
             r.pilot.set_active(true);
             r.run_for(30'000);
             r.t.start();
         },
         1, ReplayResult::unfinished, std::nullopt},
        {"finished on purpose in the middle of a game",
         [](RecordingTable& r) {
             r.t.start();
             r.pilot.set_active(true);
             r.run_for(30'000);
             r.recorder.finish_now();
         },
         1, ReplayResult::unfinished, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingTable table(21);
        c.act(table);
        ASSERT_EQ(table.replays.size(), c.replays);
        if (c.replays == 0) {
            EXPECT_FALSE(table.recorder.recording());
            continue;
        }
        const Replay& replay = table.replays[0];
        EXPECT_EQ(replay.summary.result, c.result);
        EXPECT_EQ(replay.items.front().kind, InputKind::start_request);
        const auto last_input = std::find_if(replay.items.rbegin(), replay.items.rend(),
                                             [](const ReplayItem& i) { return is_input(i.kind); });
        if (c.last) {
            EXPECT_EQ(last_input->kind, *c.last);
        }
        const ReplayOutcome outcome = check_replay(replay);
        EXPECT_TRUE(outcome.matches) << outcome.divergence;
        EXPECT_EQ(outcome.replayed, replay.summary);
    }
}

// Where the game and the record part ways, the replay says so, or at least does not match.
TEST(ReplayPlayer, ARecordThatTheGameDoesNotFollowIsCaught) {
    RecordingTable table(15);
    table.play_game();
    const Replay recorded = table.replays[0];
    const std::size_t first_time = positions_of(recorded, InputKind::time_of_day).at(0);
    const std::size_t first_t2 = positions_of(recorded, InputKind::timer2).at(0);
    enum class Then { diverges, differs, either };
    struct Case {
        const char* name;
        void (*change)(Replay&, std::size_t first_time, std::size_t first_t2);
        Then then;
    };
    const Case cases[] = {
        {"a time of day left out",
         [](Replay& r, std::size_t at, std::size_t) {
             r.items.erase(r.items.begin() + static_cast<std::ptrdiff_t>(at));
         },
         Then::diverges},
        {"a value where the game reads none",
         [](Replay& r, std::size_t, std::size_t t2) {
             const ReplayItem extra{r.items[t2].ms, InputKind::time_of_day, 5};
             r.items.insert(r.items.begin() + static_cast<std::ptrdiff_t>(t2) + 1, extra);
         },
         Then::diverges},
        {"a message where the game shows none",
         [](Replay& r, std::size_t, std::size_t t2) {
             const std::uint64_t ms = r.items[t2].ms;
             r.items.insert(
                 r.items.begin() + static_cast<std::ptrdiff_t>(t2) + 1,
                 {{ms, InputKind::message_opened, 0}, {ms, InputKind::message_closed, 0}});
         },
         Then::diverges},
        // Other pieces: the game goes elsewhere, and soon reads where the record holds none.
        {"another time of day",
         [](Replay& r, std::size_t at, std::size_t) { r.items[at].value += 7; }, Then::either},
        {"the last input left out",
         [](Replay& r, std::size_t, std::size_t) {
             while (!is_input(r.items.back().kind)) r.items.pop_back();
             r.items.pop_back();
         },
         Then::differs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Replay changed = recorded;
        c.change(changed, first_time, first_t2);
        const ReplayOutcome outcome = check_replay(changed);
        EXPECT_FALSE(outcome.matches);
        if (c.then != Then::either) {
            EXPECT_EQ(!outcome.divergence.empty(), c.then == Then::diverges) << outcome.divergence;
        }
    }
}

// A summary is part of what a replay claims: a game that ends on the recorded state but with
// another result or other figures is not the recorded game. The figures alone can be told
// impossible without playing, from the events they would need.
TEST(ReplaySummary, ASummaryThatLiesIsNoMatchAndImpossibleFiguresAreTold) {
    RecordingTable table(16);
    table.play_game();
    const Replay recorded = table.replays[0];
    ASSERT_TRUE(check_replay(recorded).matches);
    ASSERT_TRUE(summary_fits_events(recorded));
    ASSERT_GT(recorded.summary.side(rules::Side::player).lines, 1);
    struct Case {
        const char* name;
        void (*lie)(ReplaySummary&);
        const char* differs;  // the key summary_differences names
        bool fits;            // the figures could still come from the events
    };
    const Case cases[] = {
        {"another result",
         [](ReplaySummary& s) {
             s.result = s.result == ReplayResult::player_won ? ReplayResult::computer_won
                                                             : ReplayResult::player_won;
         },
         "result", true},
        {"a longer game than its events", [](ReplaySummary& s) { s.duration_ms += 3'600'000; },
         "duration_ms", false},
        {"a shorter game", [](ReplaySummary& s) { s.duration_ms -= 1; }, "duration_ms", true},
        {"more pieces than inputs",
         [](ReplaySummary& s) { s.side(rules::Side::player).pieces = 2147483647; }, "pieces",
         false},
        {"one piece more", [](ReplaySummary& s) { ++s.side(rules::Side::computer).pieces; },
         "pieces", true},
        {"more lines than the pieces fill",
         [](ReplaySummary& s) {
             s.side(rules::Side::player).lines =
                 static_cast<std::int32_t>(4 * s.side(rules::Side::player).pieces + 1);
         },
         "lines", false},
        {"more attack rows than lines",
         [](ReplaySummary& s) {
             SideStats& p = s.side(rules::Side::player);
             p.attack_rows_sent = static_cast<std::uint32_t>(p.lines) + 1;
         },
         "attack_rows", false},
        {"more attacks than attack rows",
         [](ReplaySummary& s) {
             SideStats& p = s.side(rules::Side::player);
             p.attacks_sent = p.attack_rows_sent + 1;
         },
         "attacks", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Replay lying = recorded;
        c.lie(lying.summary);
        const ReplayOutcome outcome = check_replay(lying);
        EXPECT_FALSE(outcome.matches);
        EXPECT_TRUE(outcome.divergence.empty()) << outcome.divergence;
        EXPECT_EQ(outcome.replayed, recorded.summary);
        EXPECT_EQ(summary_differences(lying.summary, outcome.replayed),
                  std::vector<std::string>{c.differs});
        EXPECT_EQ(summary_fits_events(lying), c.fits);
    }
}

TEST(EndDigest, HashesTheDocumentedTextOfTheEndState) {
    PlayTable t;
    t.start();
    t.player().cells.set(0, 21, 1);
    t.player().cells.set(11, 21, 1);
    t.player().lines = 3;
    t.computer().cells.set(5, 20, 1);
    t.computer().lines = 12;
    t.state().level = 1;
    std::string want = "player\n";
    for (int r = 0; r < 21; ++r) want += "............\n";
    want += "#..........#\nlines 3\ncomputer\n";
    for (int r = 0; r < 20; ++r) want += "............\n";
    want += ".....#......\n............\nlines 12\nlevel 1\nwinner computer\n";
    EXPECT_EQ(end_state_text(t.state(), ReplayResult::computer_won), want);
    // The published FNV-1a test vectors.
    EXPECT_EQ(fnv1a64(""), 0xcbf29ce484222325ULL);
    EXPECT_EQ(fnv1a64("a"), 0xaf63dc4c8601ec8cULL);
    EXPECT_EQ(fnv1a64("foobar"), 0x85944171f73967e8ULL);
    EXPECT_NE(end_digest(t.state(), ReplayResult::stopped),
              end_digest(t.state(), ReplayResult::computer_won));
}

}  // namespace
}  // namespace kubrano::play
