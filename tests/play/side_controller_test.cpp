// SPDX-License-Identifier: GPL-3.0-or-later
// Each side of a game is played by a controller behind one interface: the game tells each side's
// controller what concerns it, and the controller plays the side through the game's per-side
// operations. The player's keys, the computer and the autopilot are three such controllers.

#include "play/side_controller.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "play/computer_controller.h"
#include "play/keys_controller.h"
#include "play/player_autopilot.h"
#include "support/fields.h"
#include "support/play_fakes.h"

namespace kubrano::play {
namespace {

using rules::Side;
using testing::PlayTable;

// Notes what the game tells it, and plays nothing.
class NotingController final : public SideController {
  public:
    explicit NotingController(std::vector<std::string>& notes, const char* name)
        : notes_(notes), name_(name) {}

    void seated(Game&, Side side) override {
        note(std::string("seated ") + (side == Side::player ? "left" : "right"));
    }
    void game_starting() override { note("start"); }
    void key_down(KeyCode key) override { note("key " + std::to_string(key)); }
    void game_clock_tick() override { note("game clock"); }
    void move_timer_tick() override { note("move timer"); }
    bool awaits_entry() const override { return awaits; }
    void entry_tick() override { note("entry"); }
    void pause_changed(bool paused) override { note(paused ? "paused" : "resumed"); }
    void clocks_stopped() override { note("clocks stopped"); }

    bool awaits = false;

  private:
    void note(const std::string& what) { notes_.push_back(name_ + ": " + what); }
    std::vector<std::string>& notes_;
    std::string name_;
};

TEST(SideControllers, EachSideHearsTheGamesEventsLeftFirst) {
    PlayTable t;
    std::vector<std::string> notes;
    NotingController left(notes, "L"), right(notes, "R");
    t.game.play_side(Side::player, &left);
    t.game.play_side(Side::computer, &right);
    right.awaits = true;

    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<std::string> heard;
    };
    const Step steps[] = {
        {"start", [&] { t.start(); }, {"L: start", "R: start"}},
        {"key", [&] { t.game.FormKeyDown(37); }, {"L: key 37", "R: key 37"}},
        {"game clock", [&] { t.game.Timer1Timer(); }, {"L: game clock", "R: game clock"}},
        {"move timer", [&] { t.game.Timer2Timer(); }, {"L: move timer", "R: move timer"}},
        // Only the side that waits for its piece hears the entry timer.
        {"entry timer", [&] { t.game.Timer3Timer(); }, {"R: entry"}},
        {"pause", [&] { t.game.toggle_pause(); }, {"L: paused", "R: paused"}},
        {"resume", [&] { t.game.toggle_pause(); }, {"L: resumed", "R: resumed"}},
        {"stop", [&] { t.game.stop(); }, {"L: clocks stopped", "R: clocks stopped"}},
    };
    EXPECT_EQ(notes, (std::vector<std::string>{"L: seated left", "R: seated right"}));
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        notes.clear();
        step.act();
        EXPECT_EQ(notes, step.heard);
    }
    // Nobody waits for a piece: the entry timer's tick is not even an input.
    right.awaits = false;
    notes.clear();
    t.game.Timer3Timer();
    EXPECT_TRUE(notes.empty());
}

TEST(SideControllers, ASideWithoutAControllerIsPlayedByNobody) {
    PlayTable t;
    t.game.play_side(Side::player, nullptr);
    t.game.play_side(Side::computer, nullptr);
    t.start();
    t.time.run_until(t.time.now() + 10'000);
    EXPECT_EQ(t.player().piece_in_play, 0);
    EXPECT_EQ(t.computer().piece_in_play, 0);
    EXPECT_EQ(t.game.entries(Side::player) + t.game.entries(Side::computer), 0U);
}

// A person's actions act on either side with the same rules, as a second person at the same
// keyboard or a person on another machine will play the right side. Here a person plays it.
TEST(SideActions, APersonsActionsPlayEitherSide) {
    struct Case {
        const char* name;
        SideAction action;
        int piece, col, row;  // after the action, from the flat T (5) at column 4, row 5
        int in_play;
    };
    const Case cases[] = {
        {"rotate left", SideAction::rotate_left, 6, 4, 5, 1},
        {"rotate right", SideAction::rotate_right, 8, 4, 5, 1},
        {"move left", SideAction::move_left, 5, 3, 5, 1},
        {"move right", SideAction::move_right, 5, 5, 5, 1},
        {"speed up", SideAction::speed_up, 5, 4, 6, 1},
        {"drop", SideAction::drop, 5, 4, 20, 0},
        {"no action", SideAction::none, 5, 4, 5, 1},
    };
    for (const Case& c : cases) {
        for (Side side : {Side::player, Side::computer}) {
            SCOPED_TRACE(std::string(c.name) + (side == Side::player ? " left" : " right"));
            PlayTable t;
            PersonController person;
            t.game.play_side(Side::computer, &person);
            t.start();
            rules::side_rec& s = t.state().side(side);
            s.piece = 5;
            s.col = 4;
            s.row = 5;
            s.piece_in_play = 1;
            t.game.act(side, c.action);
            EXPECT_EQ(s.piece, c.piece);
            EXPECT_EQ(s.col, c.col);
            EXPECT_EQ(s.row, c.row);
            EXPECT_EQ(s.piece_in_play, c.in_play);
            EXPECT_EQ(t.state().key_in_progress, 0);
        }
    }
}

TEST(SideActions, NothingActsWithoutAGameOrAPieceAndThePauseIsTheWholeGames) {
    PlayTable t;
    t.put_player_piece(7, 5, 3);
    t.game.act(Side::player, SideAction::move_left);  // no game yet
    EXPECT_EQ(t.player().col, 5);
    t.start_with_player_piece(7, 5, 3);
    t.computer().col = 5;  // its piece has not entered yet
    t.game.act(Side::computer, SideAction::move_left);
    EXPECT_EQ(t.computer().col, 5);
    t.game.act(Side::player, SideAction::pause);
    EXPECT_EQ(t.state().game_paused, 1);
    EXPECT_FALSE(t.timer1.enabled());
    EXPECT_FALSE(t.timer2.enabled()) << "the computer's move timer follows the pause";
}

TEST(KeysController, AKeyStandsForTheFirstSlotItIsBoundTo) {
    KeyBindings keys = first_start_keys();
    keys[KeySlot::no_action] = 'N';
    keys[KeySlot::drop] = 37;  // the key of move left too: the drop is compared first
    struct Case {
        KeyCode key;
        std::optional<SideAction> want;
    };
    const Case cases[] = {
        {38, SideAction::rotate_left},
        {17, SideAction::rotate_right},
        {40, SideAction::speed_up},
        {37, SideAction::drop},
        {39, SideAction::move_right},
        {80, SideAction::pause},
        {'N', SideAction::none},
        {'Q', std::nullopt},
        {0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(key_action(keys, c.key), c.want);
    }
    keys[KeySlot::rotate_left] = 0;
    EXPECT_EQ(key_action(keys, 0), std::nullopt) << "0 never matches a slot without a key";
}

// The same key plays the side the controller sits on, and reads its bindings at each press.
TEST(KeysController, PlaysTheSideItIsSeatedAt) {
    PlayTable t;
    KeyBindings right_keys = first_start_keys();
    right_keys[KeySlot::move_left] = 'A';
    KeysController right(right_keys);
    t.game.play_side(Side::computer, &right);
    t.start_with_player_piece(7, 5, 3);
    rules::side_rec& c = t.computer();
    c.piece = 7;
    c.col = 5;
    c.row = 3;
    c.piece_in_play = 1;
    t.key('A');
    EXPECT_EQ(c.col, 4);
    EXPECT_EQ(t.player().col, 5) << "the left keys have no A";
    t.key(37);  // the left side's move left; the right's is A now
    EXPECT_EQ(t.player().col, 4);
    EXPECT_EQ(c.col, 4);
    right_keys[KeySlot::move_left] = 37;
    t.key(37);
    EXPECT_EQ(t.player().col, 3);
    EXPECT_EQ(c.col, 3);
}

TEST(ComputerController, PlaysOnlyTheRightSide) {
    PlayTable t;
    ComputerController computer([] { return computer::Strength::normal; });
    EXPECT_THROW(t.game.play_side(Side::player, &computer), std::invalid_argument);
}

TEST(ComputerController, PlansAndPlaysItsPiecesOnItsTimers) {
    PlayTable t(3);
    t.start();
    t.time.run_until(t.time.now() + 20'000);
    EXPECT_GT(t.game.entries(Side::computer), 3U);
    EXPECT_EQ(t.plan().plan_started, 1);
    EXPECT_LT(t.computer().stack_top, rules::floor_row) << "its pieces settled";
}

TEST(SideTakeover, GivesTheSideBackToWhoeverPlayedItBefore) {
    PlayTable t;
    std::vector<std::string> notes;
    NotingController stand_in(notes, "S");
    {
        const SideTakeover takeover(t.game, Side::player, stand_in);
        t.start();
        t.game.FormKeyDown(37);
        EXPECT_EQ(notes, (std::vector<std::string>{"S: seated left", "S: start", "S: key 37"}));
    }
    t.put_player_piece(7, 5, 3);
    t.key(37);
    EXPECT_EQ(t.player().col, 4) << "the player's keys play the side again";
    EXPECT_EQ(notes.size(), 3U);
}

// The autopilot plays whichever side it sits at, through that side's key path.
TEST(PlayerAutopilot, PlaysTheRightSideAsWell) {
    PlayTable t(5);
    VirtualClock& clock = t.time.add_clock(1, [] {});
    PlayerAutopilot pilot(t.host.keys, clock);
    clock.set_enabled(false);
    const SideTakeover takeover(t.game, Side::computer, pilot);
    t.start();
    testing::set_field(t.computer(), {"###.########", "###.########"});
    t.computer().next_piece = rules::standing_bar;
    t.game.play_side(Side::player, nullptr);  // only the right side moves
    t.game.Timer3Timer();
    ASSERT_EQ(t.computer().piece, rules::standing_bar);
    for (int tick = 0; tick < 20 && t.computer().piece_in_play; ++tick) pilot.on_move_tick();
    EXPECT_EQ(t.computer().piece_in_play, 0);
    EXPECT_EQ(t.computer().lines, 2) << "the bar went into the well";
}

}  // namespace
}  // namespace kubrano::play
