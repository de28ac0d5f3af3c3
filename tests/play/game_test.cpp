// SPDX-License-Identifier: GPL-3.0-or-later
// The game's flow without a window: the game start, the player's keys, pause and Escape, the
// game clock's level schedule and the computer's entry, and whole games to their end.

#include "play/game.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "rules/piece_catalogue.h"
#include "support/fields.h"
#include "support/play_fakes.h"

namespace kubrano::play {
namespace {

using rules::Side;
using testing::PlayTable;

constexpr KeyCode up = 38, control = 17, down = 40, space = 32, left = 37, right = 39, p_key = 80;

TEST(GameStart, ResetsEveryValueAlsoForASecondGame) {
    PlayTable t;
    t.host.music = true;
    t.start();
    // Leave the first game in a thoroughly used state.
    rules::GameState& s = t.state();
    testing::set_field(t.player(), {"#####.######"});
    testing::set_field(t.computer(), {"###.########", "###.########"});
    s.player().lines = 37;
    s.computer().lines = 12;
    s.player().topped_out = 1;
    s.computer().well_found = 1;
    s.computer().high_cols = 4;
    s.level = 3;
    s.level_threshold = 40;
    s.interval_step = 72;
    s.attack_count = 5;
    s.game_running = 0;
    s.game_paused = 1;
    s.fall_suspended = 1;
    s.key_in_progress = 1;
    s.rotation_in_progress = 1;
    s.player().piece_in_play = 1;
    s.computer().piece_in_play = 1;
    t.timer1.set_interval(742);
    t.timer1.set_enabled(false);
    t.timer2.set_enabled(false);
    t.view.panels[Side::computer] += " WON!";
    t.view.log.push_back({QStringLiteral("1. old entry"), words::LogStyle::keep});
    t.host.names[0] = "Ann";
    t.random.seeds.clear();
    const std::size_t starts = t.listener.all<play::GameStarted>().size();

    t.start();

    EXPECT_EQ(t.listener.all<play::GameStarted>().size(), starts + 1);
    t.game.FormActivate();  // the request was used up: no second start
    EXPECT_EQ(t.listener.all<play::GameStarted>().size(), starts + 1);
    EXPECT_TRUE(t.view.log.empty());
    EXPECT_EQ(t.view.panels[Side::player], "Ann");
    EXPECT_EQ(t.view.panels[Side::computer], "Computer");
    EXPECT_EQ(s.game_running, 1);
    EXPECT_EQ(s.game_paused, 0);
    EXPECT_EQ(s.fall_suspended, 0);
    EXPECT_EQ(s.key_in_progress, 0);
    EXPECT_EQ(s.rotation_in_progress, 0);
    EXPECT_EQ(s.attack_count, 0);
    EXPECT_EQ(s.level, 0);
    EXPECT_EQ(s.level_threshold, 10);
    EXPECT_EQ(s.interval_step, 90);
    for (Side side : {Side::player, Side::computer}) {
        const rules::side_rec& r = s.side(side);
        rules::side_rec empty;
        EXPECT_EQ(r.cells.bytes(), empty.cells.bytes());
        EXPECT_EQ(r.col_top, empty.col_top);
        EXPECT_EQ(r.stack_top, 22);
        EXPECT_EQ(r.topped_out, 0);
        EXPECT_EQ(r.lines, 0);
        EXPECT_EQ(r.piece_in_play, 0);
        EXPECT_EQ(t.view.lines_labels[side], "Lines 0");
    }
    EXPECT_EQ(s.computer().well_found, 0);
    EXPECT_EQ(s.computer().high_cols, 0);
    EXPECT_EQ(t.view.level_label, "Level 0");
    EXPECT_TRUE(t.timer1.enabled());
    EXPECT_EQ(t.timer1.interval(), 1000);
    EXPECT_TRUE(t.timer2.enabled());
    EXPECT_EQ(t.timer2.interval(), 1500);
    EXPECT_TRUE(t.timer3.enabled());
    EXPECT_EQ(t.view.calls.back(), "game start pictures");
    // One reseed, then the player's next piece before the computer's.
    EXPECT_EQ(t.random.seeds.size(), 1u);
    EXPECT_EQ(t.random.bounds.size(), 4u);  // two per game
    EXPECT_EQ(t.host.music_calls, (std::vector<std::string>{"play", "play"}));
}

TEST(GameStart, NothingHappensWithoutARequest) {
    PlayTable t;
    t.start();
    t.player().lines = 3;
    t.game.FormActivate();  // "Show fields", or switching back to the window
    EXPECT_EQ(t.player().lines, 3);
    t.host.music = false;
    t.start();
    EXPECT_EQ(t.host.music_calls.size(), 0u);
}

TEST(GameStart, TheFirstPiecesAreTheDrawnNextPiecesAndThePreviewsShowTheOnesAfter) {
    PlayTable t;
    t.random = testing::ScriptedRandom({3, 9, 13, 17});
    t.start();
    EXPECT_EQ(t.player().next_piece, 3);
    EXPECT_EQ(t.computer().next_piece, 9);
    EXPECT_TRUE(t.view.previews.empty());  // black until the first entries
    t.game.Timer3Timer();
    EXPECT_EQ(t.player().piece, 3);
    EXPECT_EQ(t.player().next_piece, 13);
    t.game.Timer1Timer();
    EXPECT_EQ(t.computer().piece, 9);
    EXPECT_EQ(t.computer().next_piece, 17);
    EXPECT_EQ(t.view.previews[Side::player], std::vector<int>{13});
    EXPECT_EQ(t.view.previews[Side::computer], std::vector<int>{17});
}

TEST(BlockDelay, TheEntryTimerPeriodFollowsTheNoDelayBoxAtEachStart) {
    for (bool no_delay : {false, true}) {
        PlayTable t;
        t.host.no_delay = no_delay;
        const int restarts = t.timer3.restarts();
        t.start();
        EXPECT_EQ(t.timer3.interval(), no_delay ? 1 : 1000);
        EXPECT_TRUE(t.timer3.enabled());
        // The same interval keeps the phase: the first piece comes at the next tick as it was.
        EXPECT_EQ(t.timer3.restarts(), restarts + (no_delay ? 1 : 0));
        // The box changed during a game acts only at the next start.
        t.host.no_delay = !no_delay;
        t.time.run_until(t.time.now() + 5000);
        EXPECT_EQ(t.timer3.interval(), no_delay ? 1 : 1000);
    }
}

TEST(BlockDelay, TheNextPieceEntersAtTheNextEntryTickAfterALock) {
    PlayTable t;
    t.start();
    t.time.run_until(1000);  // Timer3's first tick after creation: the player's piece enters
    ASSERT_EQ(t.player().piece_in_play, 1);
    t.key(space);
    EXPECT_EQ(t.player().piece_in_play, 0);
    t.time.run_until(1999);
    EXPECT_EQ(t.player().piece_in_play, 0);
    t.time.run_until(2000);
    EXPECT_EQ(t.player().piece_in_play, 1);
}

struct TurnCase {
    const char* name;
    std::vector<std::string> field;
    int piece, col, row;
    KeyCode key;
    int want_piece, want_col;
    bool sound;
};

TEST(PlayerKeys, TurnsWithTheWallCorrectionAndRefusals) {
    const TurnCase cases[] = {
        {"free turn left", {}, 5, 4, 5, up, 6, 4, true},
        {"free turn right", {}, 5, 4, 5, control, 8, 4, true},
        // The lying bar at column 9 turned upright fits where it is.
        {"standing up at the wall", {}, 18, 8, 5, up, 17, 8, true},
        // The upright bar at column 11 would reach 3 columns into the wall: it turns flush.
        {"flush against the wall", {}, 17, 11, 5, up, 18, 8, true},
        // T pointing right (8, 2 wide) at column 10 turns into 5 (3 wide): flush at 9.
        {"T flush", {}, 8, 10, 5, up, 5, 9, true},
        {"flush place blocked", std::vector<std::string>(8, "........#..."), 17, 11, 14, up, 17, 11,
         false},
        {"blocked by settled cells", {"....#.......", "....#......."}, 18, 3, 19, up, 18, 3, false},
        // The lying bar on the floor cannot stand up: it would reach below the field.
        {"blocked by the floor", {}, 18, 3, 21, up, 18, 3, false},
        {"the square never turns", {}, 0, 4, 5, up, 0, 4, false},
    };
    for (const TurnCase& c : cases) {
        SCOPED_TRACE(c.name);
        PlayTable t;
        t.start();
        testing::set_field(t.player(),
                           c.field.empty() ? std::vector<std::string>{"............"} : c.field);
        t.put_player_piece(c.piece, c.col, c.row);
        t.key(c.key);
        EXPECT_EQ(t.player().piece, c.want_piece);
        EXPECT_EQ(t.player().col, c.want_col);
        EXPECT_EQ(t.player().row, c.row);
        EXPECT_EQ(t.host.sounds,
                  c.sound ? std::vector<std::string>{"rotate_piece"} : std::vector<std::string>{});
        EXPECT_EQ(t.state().key_in_progress, 0);
        EXPECT_EQ(t.state().rotation_in_progress, 0);
    }
}

TEST(PlayerKeys, MovesAndSpeedUpStopAtTheEdgesAndNeverLock) {
    PlayTable t;
    t.start_with_player_piece(0, 0, 5);
    t.key(left);
    EXPECT_EQ(t.player().col, 0);  // column 0 is the left edge
    t.key(right);
    EXPECT_EQ(t.player().col, 1);
    t.put_player_piece(0, 10, 5);
    t.key(right);
    EXPECT_EQ(t.player().col, 10);  // the wall column refuses it
    t.key(left);
    EXPECT_EQ(t.player().col, 9);

    t.put_player_piece(0, 4, 19);
    t.key(down);
    EXPECT_EQ(t.player().row, 20);
    t.key(down);
    EXPECT_EQ(t.player().row, 20);  // resting on the floor, but not locked
    EXPECT_EQ(t.player().piece_in_play, 1);
    EXPECT_EQ(t.player().cells.at(4, 21), 0);
    EXPECT_TRUE(t.host.sounds.empty());
    EXPECT_EQ(t.state().key_in_progress, 0);
}

TEST(PlayerKeys, TheDropLocksAtOnceAndPlaysItsSound) {
    PlayTable t;
    t.start_with_player_piece(17, 2, 0);
    t.key(space);
    EXPECT_EQ(t.player().cells.at(2, 21), 1);
    EXPECT_EQ(t.player().cells.at(2, 18), 1);
    EXPECT_EQ(t.player().piece_in_play, 0);
    EXPECT_EQ(t.player().stack_top, 18);
    EXPECT_EQ(t.host.sounds, std::vector<std::string>{"immediate_piece_drop"});
    // No key acts until the next piece has entered, the pause key included.
    t.key(left);
    t.key(p_key);
    EXPECT_EQ(t.state().game_paused, 0);
}

TEST(PlayerKeys, ADropArrivingDuringAnotherActionIsIgnored) {
    PlayTable t;
    t.start_with_player_piece(0, 4, 3);
    t.state().key_in_progress = 1;
    t.key(space);
    EXPECT_EQ(t.player().row, 3);
    EXPECT_EQ(t.player().piece_in_play, 1);
    EXPECT_EQ(t.state().key_in_progress, 1);  // left to the interrupted action
}

TEST(PlayerKeys, KeysAreIgnoredWithoutAGameOrAPiece) {
    PlayTable t;
    t.put_player_piece(0, 4, 3);
    t.key(left);  // no game
    EXPECT_EQ(t.player().col, 4);
    t.start();
    t.player().piece_in_play = 0;
    t.key(left);
    EXPECT_EQ(t.player().col, 4);
}

TEST(PlayerKeys, AKeyBoundTwiceActsForTheFirstSlotInOrder) {
    PlayTable t;
    // Drop comes before move right, move right before move left, move left before speed up.
    t.host.keys[KeySlot::drop] = right;
    t.start_with_player_piece(0, 4, 3);
    t.key(right);
    EXPECT_EQ(t.player().piece_in_play, 0);
    EXPECT_EQ(t.player().col, 4);

    t.host.keys = testing::default_keys();
    t.host.keys[KeySlot::speed_up] = left;
    t.put_player_piece(0, 4, 3);
    t.key(left);
    EXPECT_EQ(t.player().col, 3);
    EXPECT_EQ(t.player().row, 3);
}

TEST(PlayerKeys, AKeyWithoutCodeNeverMatchesAnActionWithoutKey) {
    PlayTable t;
    t.host.keys[KeySlot::drop] = 0;  // a key name that resolved to nothing
    t.start_with_player_piece(0, 4, 3);
    t.key(0);
    EXPECT_EQ(t.player().piece_in_play, 1);
    EXPECT_EQ(t.player().row, 3);
}

TEST(Pause, ThePauseKeyFreezesTheClocksAndOnlyItActsWhilePaused) {
    PlayTable t;
    t.start_with_player_piece(0, 4, 3);
    t.key(p_key);
    EXPECT_EQ(t.state().game_paused, 1);
    EXPECT_EQ(t.state().game_running, 0);
    EXPECT_FALSE(t.timer1.enabled());
    EXPECT_FALSE(t.timer2.enabled());
    EXPECT_TRUE(t.timer3.enabled());
    EXPECT_TRUE(t.view.pause_label_visible);
    EXPECT_EQ(t.listener.all<play::PauseChanged>(), std::vector<play::PauseChanged>{{true}});
    t.key(left);
    t.key(space);
    EXPECT_EQ(t.player().col, 4);
    EXPECT_EQ(t.player().piece_in_play, 1);
    t.key(p_key);
    EXPECT_EQ(t.state().game_paused, 0);
    EXPECT_EQ(t.state().game_running, 1);
    EXPECT_TRUE(t.timer1.enabled());
    EXPECT_TRUE(t.timer2.enabled());
    EXPECT_FALSE(t.view.pause_label_visible);
    EXPECT_EQ(t.listener.all<play::PauseChanged>(),
              (std::vector<play::PauseChanged>{{true}, {false}}));
}

TEST(Pause, ThePauseKeyIsIgnoredInTheBlockDelayButTheButtonWorks) {
    PlayTable t;
    t.start();
    t.key(p_key);
    EXPECT_EQ(t.state().game_paused, 0);
    EXPECT_TRUE(t.game.toggle_pause());
    // The entry timer still ticks: the piece enters during the pause, without an end test.
    testing::set_field(t.player(), std::vector<std::string>(22, "#####.######"));
    t.game.Timer3Timer();
    EXPECT_EQ(t.player().piece_in_play, 1);
    EXPECT_EQ(t.player().topped_out, 0);
    EXPECT_FALSE(t.ended());
}

TEST(TypedKeys, EscapeHidesOnlyWhileNoGameRunsAndCTogglesTheFall) {
    PlayTable t;
    t.start_with_player_piece(0, 4, 3);
    t.game.FormKeyPress(27);
    EXPECT_FALSE(t.view.hidden);
    t.game.toggle_pause();
    t.game.FormKeyPress(27);
    EXPECT_TRUE(t.view.hidden);

    t.game.toggle_pause();
    t.game.FormKeyPress('C');
    EXPECT_EQ(t.state().fall_suspended, 0);
    t.game.FormKeyPress('c');
    EXPECT_EQ(t.state().fall_suspended, 1);
    t.game.Timer1Timer();
    EXPECT_EQ(t.player().row, 3);  // the piece hangs; the computer goes on
    EXPECT_EQ(t.computer().piece_in_play, 1);
    t.game.FormKeyPress('c');
    t.game.Timer1Timer();
    EXPECT_EQ(t.player().row, 4);
}

TEST(PlayerFall, ALandedPieceLocksAtTheNextStepWithItsSound) {
    PlayTable t;
    t.start_with_player_piece(0, 4, 19);
    t.game.fall(Side::player);
    EXPECT_EQ(t.player().row, 20);
    t.game.fall(Side::player);
    EXPECT_EQ(t.player().piece_in_play, 0);
    EXPECT_EQ(t.player().cells.at(4, 21), 1);
    EXPECT_EQ(t.host.sounds, std::vector<std::string>{"piece_hits_bottom"});
}

TEST(PlayerEntry, ABlockedEntryEndsARunningGameWithTheComputerAsWinner) {
    PlayTable t;
    t.start();
    testing::set_field(t.player(), std::vector<std::string>(22, "#####.######"));
    t.game.Timer3Timer();
    EXPECT_EQ(t.player().topped_out, 1);
    EXPECT_TRUE(t.ended());
    EXPECT_EQ(t.view.panels[Side::computer], "Computer WON!");
    EXPECT_EQ(t.host.sounds, std::vector<std::string>{"you_lost"});
    EXPECT_TRUE(t.view.hidden);
    // The blocked piece is in play and shown all the same.
    EXPECT_EQ(t.player().piece_in_play, 1);
    EXPECT_TRUE(t.view.last_field[Side::player].has_value());
}

struct LevelStep {
    int level;
    int interval;
    int step_after;
};

TEST(GameClock, TheLevelScheduleSpeedsUpTheClockUpToLevelTen) {
    const LevelStep schedule[] = {{1, 910, 87}, {2, 823, 81}, {3, 742, 72}, {4, 670, 60},
                                  {5, 610, 45}, {6, 565, 27}, {7, 538, 6},  {8, 532, 6},
                                  {9, 526, 6},  {10, 520, 6}};
    PlayTable t;
    t.start();
    t.player().lines = 10;
    t.game.Timer1Timer();
    EXPECT_EQ(t.state().level, 0);  // 10 lines do not exceed the threshold
    for (const LevelStep& want : schedule) {
        t.player().lines = 10 * want.level + 1;
        t.game.Timer1Timer();
        EXPECT_EQ(t.state().level, want.level);
        EXPECT_EQ(t.timer1.interval(), want.interval);
        EXPECT_EQ(t.state().interval_step, want.step_after);
        EXPECT_EQ(t.view.level_label, "Level " + std::to_string(want.level));
    }
    // Past level 10 the threshold still rises, nothing else does.
    t.player().lines = 111;
    t.game.Timer1Timer();
    EXPECT_EQ(t.state().level, 10);
    EXPECT_EQ(t.state().level_threshold, 120);
    EXPECT_EQ(t.timer1.interval(), 520);
}

TEST(GameClock, TwoThresholdsPassedBetweenTicksTakeTwoTicks) {
    PlayTable t;
    t.start();
    t.player().lines = 11;
    t.game.Timer1Timer();
    ASSERT_EQ(t.state().level, 1);
    t.player().lines = 31;
    t.game.Timer1Timer();
    EXPECT_EQ(t.state().level, 2);
    EXPECT_EQ(t.state().level_threshold, 30);
    t.game.Timer1Timer();
    EXPECT_EQ(t.state().level, 3);
    EXPECT_EQ(t.state().level_threshold, 40);
    // The computer's lines never raise the level.
    t.computer().lines = 99;
    t.game.Timer1Timer();
    EXPECT_EQ(t.state().level, 3);
}

TEST(GameClock, TheComputersEntryIsPlannedInTheSameTickAndFallsOnTheNext) {
    PlayTable t;
    t.random = testing::ScriptedRandom({0, 7, 12});
    t.start();
    t.game.Timer1Timer();
    const rules::side_rec& c = t.computer();
    EXPECT_EQ(c.piece, 7);
    EXPECT_EQ(c.next_piece, 12);
    EXPECT_EQ(c.col, 5);
    EXPECT_EQ(c.row, 0);
    EXPECT_EQ(c.piece_in_play, 1);
    EXPECT_EQ(t.plan().plan_ready, 1);
    EXPECT_EQ(t.plan().plan_started, 1);
    EXPECT_LT(t.plan().best_rank, computer::no_rank);
    t.game.Timer1Timer();
    EXPECT_EQ(c.row, 1);
}

TEST(GameClock, ABlockedComputerEntryEndsTheGameAndTheTickRunsOn) {
    PlayTable t;
    t.start();
    testing::set_field(t.computer(), std::vector<std::string>(22, "#.##########"));
    t.game.Timer1Timer();
    EXPECT_EQ(t.computer().topped_out, 1);
    EXPECT_TRUE(t.ended());
    EXPECT_EQ(t.state().game_running, 0);
    EXPECT_EQ(t.view.panels[Side::player], "Nick WON!");
    EXPECT_EQ(t.host.sounds, std::vector<std::string>{"you_won"});
    EXPECT_FALSE(t.timer1.enabled());
    EXPECT_FALSE(t.timer2.enabled());
    EXPECT_TRUE(t.timer3.enabled());
    EXPECT_TRUE(t.view.hidden);
    // The rest of the tick still ran: the piece is in play and its plan was made.
    EXPECT_EQ(t.computer().piece_in_play, 1);
    EXPECT_EQ(t.plan().plan_ready, 1);
}

// The tick goes on after the player's lock has ended the game: the computer's bar, resting at
// the top of its full field, locks in the same tick, clears four rows and its attack tops out the
// player too. The game has ended once, with the player as the winner.
TEST(GameClock, TheEndOfAGameRunsOnceWhenTheComputersLockInTheSameTickTopsOutThePlayer) {
    PlayTable t;
    t.host.music = true;
    t.start();
    // The player: a tower up to row 0 in column 0, and two rows that an O piece completes.
    std::vector<std::string> player(20, "#...........");
    player.insert(player.end(), 2, "#####..#####");
    testing::set_field(t.player(), player);
    t.put_player_piece(0, 5, 20);
    // The computer: full to the top, with a well of four rows that its standing bar fills.
    std::vector<std::string> computer(4, "###.########");
    computer.insert(computer.end(), 18, "#########.##");
    testing::set_field(t.computer(), computer);
    t.computer().piece = rules::standing_bar;
    t.computer().col = 3;
    t.computer().row = 0;
    t.computer().piece_in_play = 1;
    t.host.music_calls.clear();

    t.game.Timer1Timer();

    // Both locks ran in full: both sides topped out, the computer's four rows went.
    EXPECT_EQ(t.computer().topped_out, 1);
    EXPECT_EQ(t.player().topped_out, 1);
    EXPECT_EQ(t.computer().lines, 4);
    // One end, the first one's: the player won.
    EXPECT_EQ(t.view.panels[Side::player], "Nick WON!");
    EXPECT_EQ(t.view.panels[Side::computer], "Computer");
    EXPECT_EQ(std::ranges::count(t.host.sounds, "you_won"), 1);
    EXPECT_EQ(std::ranges::count(t.host.sounds, "you_lost"), 0);
    EXPECT_EQ(t.host.music_calls, std::vector<std::string>{"stop"});
    EXPECT_EQ(std::ranges::count(t.view.calls, "hide"), 1);
    const auto ends = t.listener.all<GameEnded>();
    ASSERT_EQ(ends.size(), 1U);
    EXPECT_EQ(ends[0].winner, Side::player);
    EXPECT_EQ(t.state().game_running, 0);
}

TEST(GameClock, NestedTicksWhileNoMoveFoundIsOpenSearchOnce) {
    PlayTable t;
    t.start();
    testing::set_field(t.computer(), {".#.#.#.#.#.#", ".#.#.#.#.#.#"});
    // The modal box lets every clock tick meanwhile, the game clock itself included.
    int nested = 0;
    t.view.during_message = [&] {
        if (nested++ > 0) return;
        t.game.Timer1Timer();
        t.game.Timer1Timer();
    };
    t.game.Timer1Timer();
    EXPECT_EQ(t.view.messages, std::vector<std::string>{"error, no move found"});
    EXPECT_EQ(t.computer().row, 2);  // the two nested ticks let it fall
    EXPECT_EQ(t.plan().plan_started, 1);
}

TEST(Stop, StopsTheClocksTheMusicAndThePause) {
    PlayTable t;
    t.host.music = true;
    t.start_with_player_piece(0, 4, 3);
    t.game.toggle_pause();
    t.game.stop();
    EXPECT_EQ(t.state().game_running, 0);
    EXPECT_EQ(t.state().game_paused, 0);
    EXPECT_FALSE(t.view.pause_label_visible);
    EXPECT_FALSE(t.timer1.enabled());
    EXPECT_FALSE(t.timer2.enabled());
    EXPECT_EQ(t.host.music_calls, (std::vector<std::string>{"play", "stop"}));
    EXPECT_FALSE(t.game.game_on());
    t.key(p_key);  // the pause key does nothing until the next start
    EXPECT_EQ(t.state().game_paused, 0);
}

// Whole games in virtual time, to their end: the result is on exactly one name panel and
// agrees with the side that topped out.
TEST(WholeGame, AnIdlePlayerLosesToTheComputer) {
    PlayTable t(7);
    t.start();
    while (!t.ended() && t.time.now() < 3'600'000) t.time.step();
    ASSERT_TRUE(t.ended());
    EXPECT_EQ(t.player().topped_out, 1);
    EXPECT_EQ(t.computer().topped_out, 0);
    EXPECT_EQ(t.view.panels[Side::computer], "Computer WON!");
    EXPECT_EQ(t.view.panels[Side::player], "Nick");
    EXPECT_EQ(t.host.sounds.back(), "you_lost");
    EXPECT_TRUE(t.view.hidden);
    EXPECT_FALSE(t.timer1.enabled());
    EXPECT_FALSE(t.timer2.enabled());
    // The computer placed its pieces meanwhile and its field stayed sound.
    EXPECT_LT(t.computer().stack_top, 22);
}

TEST(WholeGame, APlayerWhoClearsRowsAttacksTheComputer) {
    PlayTable t(11);
    t.start();
    // Rows of the player's field that only miss their last column: every standing bar dropped
    // at column 11 clears four rows and sends four to the computer.
    int attacks_seen = 0;
    while (!t.ended() && t.time.now() < 3'600'000) {
        t.time.step();
        rules::side_rec& p = t.player();
        if (p.piece_in_play && p.row == 0) {
            testing::set_field(p, std::vector<std::string>(8, "###########."));
            p.piece = rules::standing_bar;
            p.col = 11;
            t.key(space);
            attacks_seen = t.state().attack_count;
        }
    }
    ASSERT_TRUE(t.ended());
    EXPECT_GT(attacks_seen, 0);
    EXPECT_EQ(t.computer().topped_out, 1);
    EXPECT_EQ(t.view.panels[Side::player], "Nick WON!");
    EXPECT_EQ(t.view.panels[Side::computer], "Computer");
    // The win is announced inside the lock, between the row sound and the drop's own.
    ASSERT_GE(t.host.sounds.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(t.host.sounds.end() - 3, t.host.sounds.end()),
              (std::vector<std::string>{"four_lines_cleared", "you_won", "immediate_piece_drop"}));
    EXPECT_NE(t.view.log_text().find(" Lines added to Computer from Nick"), std::string::npos);
}

}  // namespace
}  // namespace kubrano::play
