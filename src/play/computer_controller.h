// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The computer playing the right side at a strength: at each tick of the game clock its piece
// falls a row, or the next one enters and is planned at once; at each tick of its move timer the
// piece is turned, slid, dropped and locked as planned. The strength is read at every game start,
// so a change plays from the next game.

#include <functional>

#include "computer/computer_plan.h"
#include "computer/opponent.h"
#include "computer/strength.h"
#include "play/side_controller.h"

namespace kubrano::play {

class ComputerController final : public SideController {
  public:
    using StrengthReader = std::function<computer::Strength()>;

    explicit ComputerController(StrengthReader strength) : strength_(std::move(strength)) {}

    // The computer at the strength of the game under way, taken at its start.
    computer::Opponent& opponent() { return opponent_; }
    const computer::Opponent& opponent() const { return opponent_; }
    // The plan for its current piece; it lives from game to game.
    computer::computer_plan& plan() { return plan_; }
    const computer::computer_plan& plan() const { return plan_; }

    // The rules keep the computer's field profile on the right side only: seated elsewhere it
    // throws std::invalid_argument. Seated for the first time, its move timer is set as the
    // window's creation leaves it: enabled, doing nothing until a piece with a plan is in play.
    void seated(Game& game, rules::Side side) override;
    void game_starting() override;
    void game_clock_tick() override;
    void move_timer_tick() override;
    void pause_changed(bool paused) override;
    void clocks_stopped() override;

  private:
    void enter_piece();

    StrengthReader strength_;
    Game* game_ = nullptr;
    computer::Opponent opponent_;
    computer::computer_plan plan_;
};

}  // namespace kubrano::play
