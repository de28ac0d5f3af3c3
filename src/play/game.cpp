// SPDX-License-Identifier: GPL-3.0-or-later
#include "play/game.h"

#include <utility>

#include "rules/piece_catalogue.h"

namespace kubrano::play {

using rules::Side;

// ---- Game ----

class Game::InputScope {
  public:
    // Keeps the listener that hears the beginning, so that the destructor can tell whether the
    // same one is still set.
    InputScope(Game& game, InputKind kind, std::uint32_t value = 0)
        : game_(game), listener_(game.inputs_) {
        if (listener_) listener_->input_begins(kind, value);
    }
    ~InputScope() {
        // If the listener was removed or replaced while the input was handled, nobody hears the
        // end: the old one may be gone, and the new one heard no beginning.
        if (listener_ && listener_ == game_.inputs_) listener_->input_done();
    }
    InputScope(const InputScope&) = delete;
    InputScope& operator=(const InputScope&) = delete;

  private:
    Game& game_;
    InputListener* const listener_;
};

Game::Game(GameView& view, GameHost& host, Clocks clocks, rules::RandomSource& random,
           rules::TimeOfDaySource& time_of_day)
    : view_(view),
      host_(host),
      clocks_(clocks),
      random_(random),
      time_of_day_(time_of_day, inputs_),
      screen_(view, inputs_),
      ctx_{*this, random} {}

// The controller is already in its seat when seated() runs. The one it replaces is only returned,
// not told.
SideController* Game::play_side(Side side, SideController* controller) {
    SideController* const before = std::exchange(controllers_[index(side)], controller);
    if (controller) controller->seated(*this, side);
    return before;
}

// The game clock stays off until start_game, but the entry timer runs from here on, so a waiting
// side can be given pieces outside a game.
void Game::FormCreate() {
    clocks_.timer1.set_interval(game_clock_start_ms);
    clocks_.timer1.set_enabled(false);
    clocks_.timer3.set_interval(block_delay_ms);
    clocks_.timer3.set_enabled(true);

    view_.set_name(Side::computer, host_.entry_name(Side::computer));
    view_.set_name(Side::player, host_.entry_name(Side::player));
    view_.show_field_background(Side::player);
    view_.show_field_background(Side::computer);
}

void Game::FormActivate() {
    const InputScope input(*this, InputKind::activation);
    if (new_game_requested_) start_game();
}

// Only a flag is set, yet this counts as an input of its own, because the recorder opens its
// recording at the request and not at the activation.
void Game::request_new_game() {
    const InputScope input(*this, InputKind::start_request);
    new_game_requested_ = true;
}

void Game::cancel_new_game_request() {
    const InputScope input(*this, InputKind::cancel_request);
    new_game_requested_ = false;
}

std::optional<rules::Side> Game::take_ended_game() {
    return std::exchange(ended_game_, std::nullopt);
}

// Only part of a new game's state: start_game sets the lines, attack_count, next_piece and
// piece_in_play itself. The piece, col and row keep their old values until enter_piece, so state
// can carry over from one game to the next.
void Game::reset_state() {
    rules::GameState& s = state_;
    s.game_running = 1;
    s.key_in_progress = 0;
    s.game_paused = 0;
    s.fall_suspended = 0;
    s.computer().high_cols = 0;
    s.player().cells.clear();
    s.computer().well_found = 0;
    s.player().topped_out = 0;
    s.computer().topped_out = 0;
    s.rotation_in_progress = 0;
    // The tops must agree with the cells: stack_top and every col_top go to the floor because both
    // fields are emptied here.
    s.player().stack_top = rules::floor_row;
    s.computer().stack_top = rules::floor_row;
    s.level = 0;
    s.level_threshold = 10;
    s.interval_step = 90;
    s.player().col_top.fill(rules::floor_row);
    s.computer().col_top.fill(rules::floor_row);
    s.computer().cells.clear();
}

void Game::start_game() {
    rules::GameState& s = state_;
    new_game_requested_ = false;
    view_.clear_attack_log();
    view_.set_name(Side::computer, host_.entry_name(Side::computer));
    s.attack_count = 0;
    view_.set_name(Side::player, host_.entry_name(Side::player));
    reset_state();

    clocks_.timer1.set_interval(game_clock_start_ms);
    clocks_.timer1.set_enabled(true);
    const bool no_delay = host_.no_block_delay();
    // The listener gets the very value that sets the interval below. Reading the host a second
    // time could give a replay a different setting from the one played.
    if (inputs_) inputs_->value_read(InputKind::no_block_delay, no_delay ? 1 : 0);
    clocks_.timer3.set_interval(no_delay ? no_block_delay_ms : block_delay_ms);
    // The controllers hear of the start after the reset and before the reseed, so any value they
    // report stands ahead of the time of day among the recorded readings.
    for_each_controller([](SideController& c) { c.game_starting(); });

    s.player().lines = 0;
    s.computer().lines = 0;
    view_.set_lines(Side::computer, s.computer().lines);
    view_.set_level(s.level);
    view_.set_lines(Side::player, s.player().lines);

    // One reseed serves both first draws, the player's first.
    random_.reseed(time_of_day_.milliseconds_of_day());
    // Only the coming pieces are drawn here. Each enters play when enter_piece moves next_piece
    // into piece and draws another.
    s.player().next_piece = static_cast<std::uint8_t>(random_.below(rules::drawable_orientations));
    s.computer().next_piece =
        static_cast<std::uint8_t>(random_.below(rules::drawable_orientations));

    s.player().piece_in_play = 0;
    s.computer().piece_in_play = 0;
    for (Side side : {Side::player, Side::computer}) {
        const SideController* c = controllers_[index(side)];
        // A side that waits for its first piece is shown as it is after a lock, with its piece
        // gone, although none has locked yet.
        if (c && c->awaits_entry()) view_.piece_gone(side);
    }
    view_.show_game_start_pictures();
    if (host_.music_chosen()) host_.rewind_and_play_music();
    // Told last, so that listeners find the lines, the level and both next pieces already set.
    listeners_.tell(GameStarted{});
}

void Game::FormKeyDown(KeyCode key) {
    const InputScope input(*this, InputKind::key_down, key);
    for_each_controller([key](SideController& c) { c.key_down(key); });
}

void Game::FormKeyPress(char ch) {
    // The cast keeps the recorded value within 0 to 255: a signed char of -1 is told as 255, not
    // as 4294967295.
    const InputScope input(*this, InputKind::key_press, static_cast<unsigned char>(ch));
    if (ch == escape_char) {
        // A paused game also has game_running at 0, so escape hides the window during a pause as
        // well.
        if (!state_.game_running) view_.hide_game_window();
    } else if (ch == suspend_fall_char) {
        state_.fall_suspended = !state_.fall_suspended;
    }
}

bool Game::toggle_pause() {
    const InputScope input(*this, InputKind::pause_button);
    return flip_pause();
}

// Opens no InputScope, because the pause action reaches it through act while another input is
// being handled. Going through toggle_pause there would report a second, nested input.
bool Game::flip_pause() {
    rules::GameState& s = state_;
    s.game_paused = !s.game_paused;
    // The listeners are told before game_running and the game clock follow, so they must take the
    // new state from the event or from game_paused.
    listeners_.tell(PauseChanged{s.game_paused != 0});
    view_.set_pause_label_visible(s.game_paused);
    // Exactly one of game_running and game_paused is set after a flip, which keeps game_on() true
    // throughout a pause.
    s.game_running = !s.game_paused;
    clocks_.timer1.set_enabled(!s.game_paused);
    const bool paused = s.game_paused != 0;
    for_each_controller([paused](SideController& c) { c.pause_changed(paused); });
    return paused;
}

void Game::stop() {
    const InputScope input(*this, InputKind::stop);
    // Must be read before the two flags are cleared below. Stopping when no game is on still halts
    // the clocks, but tells no GameStopped.
    const bool was_on = game_on();
    state_.game_running = 0;
    stop_music();
    clocks_.timer1.set_enabled(false);
    for_each_controller([](SideController& c) { c.clocks_stopped(); });
    state_.game_paused = 0;
    view_.set_pause_label_visible(false);
    if (was_on) listeners_.tell(GameStopped{});
}

void Game::Timer1Timer() {
    const InputScope input(*this, InputKind::timer1);
    raise_level();
    for_each_controller([](SideController& c) { c.game_clock_tick(); });
}

void Game::raise_level() {
    rules::GameState& s = state_;
    // The comparison is strict: with the threshold at 10, level 1 comes at the first tick that
    // finds 11 lines, and the next needs 21. One tick raises the level by one at most, however
    // many lines were made.
    if (!(s.level_threshold < s.player().lines)) return;
    s.level_threshold = static_cast<std::uint8_t>(s.level_threshold + 10);
    if (s.level >= top_level) return;
    ++s.level;
    view_.set_level(s.level);
    // The interval shrinks by the old step before the step itself shrinks. From a step of 90,
    // level 1 takes off 90 ms and leaves 87, level 2 takes off 87 and leaves 81. At level 8 the
    // step is 6 and 24 is not below it, so it stays at 6 up to the top level.
    clocks_.timer1.set_interval(clocks_.timer1.interval() - s.interval_step);
    if (s.level * 3 < s.interval_step) s.interval_step -= s.level * 3;
    listeners_.tell(LevelChanged{s.level});
}

void Game::Timer2Timer() {
    const InputScope input(*this, InputKind::timer2);
    for_each_controller([](SideController& c) { c.move_timer_tick(); });
}

void Game::Timer3Timer() {
    // A tick that finds no side waiting for its piece does nothing at all, and is not told: in
    // the no-delay mode there are a thousand of them a second.
    bool awaited = false;
    for_each_controller(
        [&awaited](const SideController& c) { awaited = awaited || c.awaits_entry(); });
    if (!awaited) return;
    const InputScope input(*this, InputKind::timer3);
    for_each_controller([](SideController& c) {
        // Asked again for each side, since one waiting side is enough to get past the check above.
        if (c.awaits_entry()) c.entry_tick();
    });
}

// ---- rules::GameOutput ----

std::string Game::side_name(Side side) const {
    return host_.entry_name(side);
}

void Game::play_sound(std::string_view name) {
    host_.play_sound(name);
}

void Game::stop_music() {
    if (host_.music_chosen()) host_.stop_music();
}

void Game::stop_game_clock() {
    clocks_.timer1.set_enabled(false);
}

// The timer itself is not touched here: each controller stops what it runs on when it hears
// clocks_stopped.
void Game::stop_move_timer() {
    for_each_controller([](SideController& c) { c.clocks_stopped(); });
}

void Game::piece_locked(Side side, rules::PiecePlace place, int rows_cleared) {
    listeners_.tell(PieceLocked{side, place, rows_cleared});
}

void Game::attack_sent(Side from, int rows) {
    listeners_.tell(AttackSent{from, rows});
}

void Game::game_over(Side winner) {
    // Stored before the event is told, and kept until take_ended_game collects it.
    ended_game_ = winner;
    listeners_.tell(GameEnded{winner});
}

}  // namespace kubrano::play
