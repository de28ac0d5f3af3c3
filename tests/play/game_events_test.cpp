// SPDX-License-Identifier: GPL-3.0-or-later
// The game's events as its followers hear them: told where the flow and the rules act, in their
// order, agreeing with the state they leave, and heard by every listener.

#include "play/game_events.h"

#include <gtest/gtest.h>

#include <map>
#include <numeric>

#include "rules/piece_catalogue.h"
#include "support/fields.h"
#include "support/play_fakes.h"

namespace kubrano::play {
namespace {

using rules::Side;
using testing::PlayTable;

// The drop key in the default bindings: pressing it locks the falling piece before the call
// returns, so its events can be read at once.
constexpr KeyCode space = 32;

// The events since the n-th one.
std::vector<GameEvent> since(const PlayTable& t, std::size_t n) {
    // A copy, unaffected by what the listener records later; n may equal the number of events,
    // which gives an empty result, but not exceed it.
    return {t.listener.events.begin() + static_cast<std::ptrdiff_t>(n), t.listener.events.end()};
}

// A whole game in which every piece of the player clears four rows: attacks, levels, locks and
// entries on both sides, until one side tops out.
TEST(GameEvents, AWholeGameTellsWhatTheStateShows) {
    PlayTable t(5);
    t.start();
    // The start's own event is the last one recorded here, so the slice taken from this index
    // opens with GameStarted.
    const std::size_t first = t.listener.events.size() - 1;
    ASSERT_TRUE(std::holds_alternative<GameStarted>(t.listener.events[first]));
    // One hour of virtual time bounds the loop, so a game that never ends fails the assertion
    // below instead of hanging.
    while (!t.ended() && t.time.now() < 3'600'000) {
        t.time.step();
        rules::side_rec& p = t.player();
        // Row 0 catches a piece that has just entered, and the drop takes it out of play, so each
        // is swapped once. PieceEntered has already told the original piece by then, which is why
        // the tallies below go by side and not by piece.
        if (t.state().game_running && p.piece_in_play && p.row == 0) {
            testing::set_field(p, std::vector<std::string>(8, "###########."));
            p.piece = rules::standing_bar;
            p.col = 11;
            t.key(space);
        }
    }
    ASSERT_TRUE(t.ended());

    const std::vector<GameEvent> game = since(t, first);
    const std::vector<GameEnded> ends = t.listener.all<GameEnded>();
    ASSERT_EQ(ends.size(), 1u);
    // Reading the last event as GameEnded also requires that nothing is told after the end:
    // std::get throws on any other kind.
    EXPECT_EQ(std::get<GameEnded>(game.back()).winner,
              t.computer().topped_out ? Side::player : Side::computer);

    std::map<Side, int> rows_cleared, locks, entries;
    int attacks = 0;
    std::vector<int> levels;
    bool ended = false;
    for (const GameEvent& event : game) {
        if (const auto* e = std::get_if<PieceEntered>(&event); e && !ended) ++entries[e->side];
        if (const auto* e = std::get_if<PieceLocked>(&event)) {
            rows_cleared[e->side] += e->rows_cleared;
            ++locks[e->side];
        }
        if (std::holds_alternative<AttackSent>(event)) ++attacks;
        if (const auto* e = std::get_if<LevelChanged>(&event)) levels.push_back(e->level);
        if (std::holds_alternative<GameEnded>(event)) ended = true;
    }
    // A side that locked nothing has no entry in the map, and operator[] then yields 0, which
    // still compares correctly.
    EXPECT_EQ(rows_cleared[Side::player], t.player().lines);
    EXPECT_EQ(rows_cleared[Side::computer], t.computer().lines);
    EXPECT_EQ(attacks, t.state().attack_count);
    EXPECT_GT(attacks, 0);
    // Levels are told one at a time, up to the one the game reached.
    std::vector<int> expected_levels(t.state().level);
    // A game that reached level 3 expects 1, 2, 3, so a skipped, repeated or swapped level fails.
    std::iota(expected_levels.begin(), expected_levels.end(), 1);
    EXPECT_EQ(levels, expected_levels);
    // Without this, a game that stayed at level 0 would pass by comparing two empty lists.
    EXPECT_FALSE(levels.empty());
    // Every locked piece had entered; a piece still falling at the end had not locked.
    for (Side side : {Side::player, Side::computer}) {
        EXPECT_GE(entries[side], locks[side]);
        EXPECT_LE(entries[side], locks[side] + 1);
    }

    EXPECT_EQ(t.game.take_ended_game(), ends[0].winner);
    EXPECT_EQ(t.game.take_ended_game(), std::nullopt) << "an end is handed over once";
}

TEST(GameEvents, ALockThatOverflowsTheComputerTellsLockAttackAndEndInThatOrder) {
    PlayTable t;
    // The bar is four cells tall in a field of 22 rows, so the drop takes it from row 0 to row 18,
    // where it fills column 11 of the four rows set next.
    t.start_with_player_piece(rules::standing_bar, 11, 0);
    testing::set_field(t.player(), std::vector<std::string>(4, "###########."));
    // Twenty filled rows leave two free at the top, so an attack of four cannot fit. The gap in
    // column 1 keeps these rows from being complete.
    testing::set_field(t.computer(), std::vector<std::string>(20, "#.##########"));
    const std::size_t before = t.listener.events.size();
    t.key(space);
    const std::vector<GameEvent> expected{
        PieceLocked{Side::player, {rules::standing_bar, 11, 18}, 4},
        AttackSent{Side::player, 4},
        GameEnded{Side::player},
    };
    EXPECT_EQ(since(t, before), expected);
}

TEST(GameEvents, ABlockedEntryIsToldBeforeTheEndItCauses) {
    PlayTable t;
    t.start();
    // The stack reaches row 0 with only column 5 open, so a piece wider than one column overlaps
    // settled cells as it enters.
    testing::set_field(t.player(), std::vector<std::string>(22, "#####.######"));
    const std::size_t before = t.listener.events.size();
    t.game.Timer3Timer();
    const std::vector<GameEvent> told = since(t, before);
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(std::get<PieceEntered>(told[0]).side, Side::player);
    // The blocked piece stays in the state after the end, so the event can still be compared with
    // it.
    EXPECT_EQ(std::get<PieceEntered>(told[0]).orientation, t.player().piece);
    EXPECT_EQ(told[1], GameEvent{GameEnded{Side::computer}});
}

TEST(GameEvents, PauseAndStopAreToldOnlyWhenTheyHappen) {
    enum class Act { pause, stop };
    struct Case {
        const char* name;
        bool start;
        std::vector<Act> acts;
        std::vector<GameEvent> told;
    };
    // Stopping a paused game tells GameStopped alone, with no PauseChanged{false} before it,
    // although the pause is over.
    const Case cases[] = {
        {"pause and resume, then stop",
         true,
         {Act::pause, Act::pause, Act::stop},
         {PauseChanged{true}, PauseChanged{false}, GameStopped{}}},
        {"stop while paused", true, {Act::pause, Act::stop}, {PauseChanged{true}, GameStopped{}}},
        {"stop twice", true, {Act::stop, Act::stop}, {GameStopped{}}},
        {"stop without a game", false, {Act::stop}, {}},
    };
    for (const Case& c : cases) {
        PlayTable t;
        if (c.start) t.start();
        // Counted after the start, so GameStarted stays out of the comparison.
        const std::size_t before = t.listener.events.size();
        for (Act act : c.acts) {
            if (act == Act::pause) t.game.toggle_pause();
            if (act == Act::stop) t.game.stop();
        }
        EXPECT_EQ(since(t, before), c.told) << c.name;
        EXPECT_EQ(t.game.take_ended_game(), std::nullopt) << c.name << ": no result";
    }
}

TEST(GameEvents, ACalledOffRequestStartsNoGame) {
    PlayTable t;
    t.game.request_new_game();
    t.game.cancel_new_game_request();
    // Activation starts a game only while a request is pending; the cancelled one leaves it
    // nothing to act on.
    t.game.FormActivate();
    EXPECT_FALSE(t.game.game_on());
    EXPECT_TRUE(t.listener.all<GameStarted>().empty());
}

// Removes itself from the game when it hears its first event.
class LeavingListener : public GameListener {
  public:
    explicit LeavingListener(Game& game) : game_(game) {}
    int heard = 0;
    void on_game_event(const GameEvent&) override {
        ++heard;
        // This runs inside the game's own round of telling, so the set of listeners changes before
        // the later ones have been told.
        game_.remove_listener(*this);
    }

  private:
    // Not owned: the game must outlive the listener, as the table declared before it in the test
    // does.
    Game& game_;
};

TEST(GameEvents, EveryListenerHearsEveryEventAndOneMayLeaveWhileTold) {
    PlayTable t;
    LeavingListener leaving(t.game);
    testing::RecordingListener second;
    // The leaving listener must come before the second one: its removal could then make the round
    // skip whoever follows.
    t.game.add_listener(leaving);
    t.game.add_listener(second);
    t.game.add_listener(second);  // added twice, told once
    t.start();
    t.game.toggle_pause();
    EXPECT_EQ(leaving.heard, 1);
    // Two events are the start and the pause; counting the double registration twice would give
    // four.
    EXPECT_EQ(second.events.size(), 2u) << "the listener after the leaving one is still told";
    // One removal is enough even after two additions: the resume below no longer reaches this
    // listener, while the table's own hears both pause changes.
    t.game.remove_listener(second);
    t.game.toggle_pause();
    EXPECT_EQ(second.events.size(), 2u);
    EXPECT_EQ(t.listener.all<PauseChanged>().size(), 2u);
}

}  // namespace
}  // namespace kubrano::play
