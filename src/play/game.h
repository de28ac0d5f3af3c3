// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Everything a game does between two events: the game start, the keys, the three clocks' ticks,
// pause and stop. The game window only forwards its events here, and the simulator plays whole
// games with this very code in virtual time, so nothing here reads the real clock or touches a
// widget. Each side is played by a controller (side_controller.h): the game tells it what
// concerns its side, and it answers with the per-side operations below.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "play/clock.h"
#include "play/game_events.h"
#include "play/game_host.h"
#include "play/game_inputs.h"
#include "play/game_view.h"
#include "play/input_taps.h"
#include "play/key_code.h"
#include "play/side_controller.h"
#include "rules/chance.h"
#include "rules/game_output.h"
#include "rules/game_state.h"

namespace kubrano::play {

inline constexpr char escape_char = 27;
inline constexpr char suspend_fall_char = 'c';
inline constexpr int top_level = 10;

// The rules' screen is the window itself; their other effects land here: names and sounds from
// the host, the clocks stopped, and what happened told to the listeners.
class Game final : private rules::GameOutput {
  public:
    Game(GameView& view, GameHost& host, Clocks clocks, rules::RandomSource& random,
         rules::TimeOfDaySource& time_of_day);
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    rules::GameState& state() { return state_; }
    const rules::GameState& state() const { return state_; }
    rules::RulesContext& context() { return ctx_; }
    int game_clock_interval() const { return clocks_.timer1.interval(); }
    // The clock of a side that moves on a timer of its own (the computer's move timer).
    Clock& move_clock() { return clocks_.timer2; }

    // From now on `controller` plays `side`, nullptr nobody; returns who played it before. The
    // controller must outlive its seat.
    SideController* play_side(rules::Side side, SideController* controller);

    // Every listener hears every event of every game until it is removed; a listener that dies
    // before the game removes itself first.
    void add_listener(GameListener& listener) { listeners_.add(listener); }
    void remove_listener(GameListener& listener) { listeners_.remove(listener); }
    // One listener hears every input that reaches the flow through the entry points below, and
    // every value the flow reads from outside on the way; nullptr for none. The controllers tell
    // it the values they read.
    void set_input_listener(InputListener* listener) { inputs_ = listener; }
    InputListener* input_listener() const { return inputs_; }

    // Window creation: the clocks' first settings, the names on the panels and both
    // backgrounds.
    void FormCreate();
    // Starts a game when one was requested; otherwise nothing.
    void FormActivate();
    // Every key press, auto-repeats included, as its key code: each side's controller hears it.
    void FormKeyDown(KeyCode key);
    // Every typed character.
    void FormKeyPress(char ch);

    // The game clock: the level, then each side's share, the left first.
    void Timer1Timer();
    // The move timer of a side that has one.
    void Timer2Timer();
    // The entry timer of the sides whose pieces come after a delay.
    void Timer3Timer();

    // ---- what a side's controller does with its side ----
    // A person's action, with a person's rules: nothing without a game or a piece in play. The
    // pause is the whole game's.
    void act(rules::Side side, SideAction action);
    // The piece falls a row, or locks where it rests.
    void fall(rules::Side side);
    // The next piece enters and is shown, unless one is in play.
    void spawn_piece(rules::Side side);
    // The side's next piece enters at the entry place; a blocked entry ends a running game.
    void enter_piece(rules::Side side);
    void show(rules::Side side);
    // How many pieces have entered the side's field since the window was created: lets an
    // observer that looks only between events tell a new piece from the one it saw before.
    std::uint64_t entries(rules::Side side) const { return entries_[index(side)]; }
    std::uint64_t player_entries() const { return entries(rules::Side::player); }

    // The hand-over between the game and whoever starts games and records their results.
    // The next activation starts a game (FormActivate).
    void request_new_game();
    // A start asked for and not yet made is called off.
    void cancel_new_game_request();
    // The winner of a game that ended and was not taken yet; each end is taken once.
    std::optional<rules::Side> take_ended_game();

    bool game_on() const { return state_.game_running || state_.game_paused; }
    // The pause key and the main window's pause button; returns whether the game is now paused.
    bool toggle_pause();
    // Ends the game without a result: the clocks and the music stop, the pause is lifted.
    void stop();

  private:
    // Tells the input listener that an input begins, and that it is done when this ends.
    class InputScope;

    static std::size_t index(rules::Side side) { return static_cast<std::size_t>(side); }
    // Each seated controller in turn, the left first.
    template <class Fn>
    void for_each_controller(Fn&& fn) const;
    void reset_state();
    void start_game();
    bool flip_pause();
    void rotate(rules::Side side, bool left);
    void drop(rules::Side side);
    void move(rules::Side side, int dir);
    void speed_up(rules::Side side);
    void raise_level();
    void lock(rules::Side side);
    // The side's piece is gone: its next one comes with the entry timer.
    void piece_gone(rules::Side side);

    // rules::GameOutput
    rules::GameScreen& screen() override { return screen_; }
    std::string side_name(rules::Side side) const override;
    void play_sound(std::string_view name) override;
    void stop_music() override;
    void stop_game_clock() override;
    void stop_move_timer() override;
    void piece_locked(rules::Side side, rules::PiecePlace place, int rows_cleared) override;
    void attack_sent(rules::Side from, int rows) override;
    void game_over(rules::Side winner) override;

    GameView& view_;
    GameHost& host_;
    Clocks clocks_;
    rules::RandomSource& random_;
    InputListener* inputs_ = nullptr;
    TimeOfDayTap time_of_day_;
    MessageTap screen_;
    rules::RulesContext ctx_;
    rules::GameState state_;
    std::array<SideController*, 2> controllers_{};
    GameListeners listeners_;
    bool new_game_requested_ = false;
    std::optional<rules::Side> ended_game_;
    std::array<std::uint64_t, 2> entries_{};
};

template <class Fn>
void Game::for_each_controller(Fn&& fn) const {
    for (SideController* controller : controllers_) {
        if (controller) fn(*controller);
    }
}

}  // namespace kubrano::play
