// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Who plays a side of a game: a person at the keys, the computer at a strength, the autopilot at a
// person's keys, and in time a person on another machine or a recording. The game tells the
// side's controller each event that concerns the side, and the controller answers through the
// game's per-side operations (Game::act, Game::fall, Game::spawn_piece, ...). Neither the game nor
// the rules know who plays.

#include <cstdint>

#include "play/key_code.h"
#include "rules/field.h"

namespace kubrano::play {

class Game;

// What a person does with the side's falling piece, and the pause, which is the whole game's.
enum class SideAction : std::uint8_t {
    rotate_left,
    rotate_right,
    speed_up,
    drop,
    move_left,
    move_right,
    pause,
    // A key bound to "no action": it moves nothing, but ends an action in progress as every
    // action does.
    none,
};

class SideController {
  public:
    virtual ~SideController() = default;

    // From now on the controller plays `side` of `game` (Game::play_side). Seated again in the
    // same game, it goes on where it was.
    virtual void seated(Game& game, rules::Side side) = 0;

    // A game starts. Each side is told, the left first, at the point of the start where the
    // values a side plays with are read: a controller reads its own here.
    virtual void game_starting() {}
    // Every key press that reaches the game, auto-repeats included, as its key code.
    virtual void key_down(KeyCode /*key*/) {}
    // The game clock ticked and the level is raised: the side's share of the tick.
    virtual void game_clock_tick() {}
    // The move timer ticked.
    virtual void move_timer_tick() {}
    // Whether the side waits for the entry timer to bring its next piece.
    virtual bool awaits_entry() const { return false; }
    // The entry timer ticked while the side waited for its piece.
    virtual void entry_tick() {}
    // The game paused or went on, or its clocks stopped (the game ended or was stopped): the
    // side's own clocks follow.
    virtual void pause_changed(bool /*paused*/) {}
    virtual void clocks_stopped() {}
};

// A side played by a person's hands, here or elsewhere: the piece falls a row at each tick of
// the game clock unless the fall is suspended, and the next one comes at the entry timer's tick.
class PersonController : public SideController {
  public:
    void seated(Game& game, rules::Side side) override;
    void game_clock_tick() override;
    bool awaits_entry() const override;
    void entry_tick() override;

  protected:
    // The game the controller plays in, nullptr before it is seated.
    Game* game() const { return game_; }
    rules::Side side() const { return side_; }

  private:
    Game* game_ = nullptr;
    rules::Side side_ = rules::Side::player;
};

// Lets `controller` play `side` for as long as this lives; then the side goes back to whoever
// played it before.
class SideTakeover {
  public:
    SideTakeover(Game& game, rules::Side side, SideController& controller);
    ~SideTakeover();
    SideTakeover(const SideTakeover&) = delete;
    SideTakeover& operator=(const SideTakeover&) = delete;

  private:
    Game& game_;
    rules::Side side_;
    SideController* before_;
};

}  // namespace kubrano::play
