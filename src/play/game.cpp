// SPDX-License-Identifier: GPL-3.0-or-later
#include "play/game.h"

#include <string>
#include <utility>

#include "computer/computer_moves.h"
#include "computer/opponent.h"
#include "rules/end_of_game.h"
#include "rules/locking.h"
#include "rules/piece_catalogue.h"

namespace kubrano::play {

using rules::PlaceMode;
using rules::Side;

// ---- Game ----

class Game::InputScope {
  public:
    InputScope(Game& game, InputKind kind, std::uint32_t value = 0)
        : game_(game), listener_(game.inputs_) {
        if (listener_) listener_->input_begins(kind, value);
    }
    ~InputScope() {
        if (listener_ && listener_ == game_.inputs_) listener_->input_done();
    }
    InputScope(const InputScope&) = delete;
    InputScope& operator=(const InputScope&) = delete;

  private:
    Game& game_;
    InputListener* const listener_;
};

std::string level_text(int level) {
    return "Level " + std::to_string(level);
}

namespace {
std::string lines_text(std::int32_t lines) {
    return "Lines " + std::to_string(lines);
}
}  // namespace

Game::Game(GameView& view, GameHost& host, Clocks clocks, rules::RandomSource& random,
           rules::TimeOfDaySource& time_of_day)
    : view_(view),
      host_(host),
      clocks_(clocks),
      random_(random),
      time_of_day_(time_of_day, inputs_),
      screen_(view, inputs_),
      ctx_{*this, random} {}

void Game::FormCreate() {
    clocks_.timer1.set_interval(game_clock_start_ms);
    clocks_.timer1.set_enabled(false);
    // The move timer starts enabled at its design-time period; it does nothing until a
    // computer piece with a plan is in play.
    clocks_.timer2.set_interval(game_clock_start_ms);
    clocks_.timer2.set_enabled(true);
    clocks_.timer3.set_interval(block_delay_ms);
    clocks_.timer3.set_enabled(true);

    view_.set_name_panel(Side::computer, host_.entry_name(Side::computer));
    view_.set_name_panel(Side::player, host_.entry_name(Side::player));
    view_.show_field_background(Side::player);
    view_.show_field_background(Side::computer);
}

void Game::FormActivate() {
    const InputScope input(*this, InputKind::activation);
    if (new_game_requested_) start_game();
}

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

void Game::start_game() {
    rules::GameState& s = state_;
    new_game_requested_ = false;
    view_.clear_attack_log();
    view_.set_name_panel(Side::computer, host_.entry_name(Side::computer));
    s.attack_count = 0;
    view_.set_name_panel(Side::player, host_.entry_name(Side::player));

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
    s.player().stack_top = rules::floor_row;
    s.computer().stack_top = rules::floor_row;
    s.level = 0;
    s.level_threshold = 10;
    s.interval_step = 90;
    s.player().col_top.fill(rules::floor_row);
    s.computer().col_top.fill(rules::floor_row);
    s.computer().cells.clear();

    clocks_.timer1.set_interval(game_clock_start_ms);
    clocks_.timer1.set_enabled(true);
    const bool no_delay = host_.no_block_delay();
    if (inputs_) inputs_->value_read(InputKind::no_block_delay, no_delay ? 1 : 0);
    clocks_.timer3.set_interval(no_delay ? no_block_delay_ms : block_delay_ms);
    opponent_.strength = host_.strength();
    if (inputs_) inputs_->value_read(InputKind::strength, strength_number(opponent_.strength));
    clocks_.timer2.set_interval(computer::move_interval_ms(opponent_.strength, move_timer_ms));
    clocks_.timer2.set_enabled(true);

    s.player().lines = 0;
    s.computer().lines = 0;
    view_.set_lines_label(Side::computer, lines_text(s.computer().lines));
    view_.set_level_label(level_text(s.level));
    view_.set_lines_label(Side::player, lines_text(s.player().lines));

    // One reseed serves both first draws, the player's first.
    random_.reseed(time_of_day_.milliseconds_of_day());
    s.player().next_piece = static_cast<std::uint8_t>(random_.below(rules::drawable_orientations));
    s.computer().next_piece =
        static_cast<std::uint8_t>(random_.below(rules::drawable_orientations));

    s.player().piece_in_play = 0;
    s.computer().piece_in_play = 0;
    view_.player_piece_gone();
    view_.show_game_start_pictures();
    if (host_.music_chosen()) host_.rewind_and_play_music();
    listeners_.tell(GameStarted{});
}

void Game::FormKeyDown(KeyCode key) {
    const InputScope input(*this, InputKind::key_down, key);
    rules::GameState& s = state_;
    // Keys without a code of their own must not match an action left without a key.
    if (key == 0) return;
    const KeyBindings& keys = host_.key_bindings();
    if (inputs_) inputs_->keys_read(keys);
    if (!(s.game_running || s.game_paused) || !s.player().piece_in_play) return;
    if (s.game_paused && key != keys[KeySlot::pause]) return;

    for (KeySlot slot : key_slot_order) {
        if (keys[slot] != key) continue;
        switch (slot) {
            case KeySlot::rotate_left:
                rotate(true);
                break;
            case KeySlot::rotate_right:
                rotate(false);
                break;
            case KeySlot::drop:
                // A drop that arrives while another action is still being handled is ignored,
                // and that action's flag is left to it.
                if (s.key_in_progress) return;
                drop();
                break;
            case KeySlot::move_right:
                move(+1);
                break;
            case KeySlot::move_left:
                move(-1);
                break;
            case KeySlot::speed_up:
                speed_up();
                break;
            case KeySlot::pause:
                flip_pause();
                break;
            case KeySlot::no_action:
                break;
        }
        s.key_in_progress = 0;
        return;
    }
}

void Game::FormKeyPress(char ch) {
    const InputScope input(*this, InputKind::key_press, static_cast<unsigned char>(ch));
    if (ch == escape_char) {
        if (!state_.game_running) view_.hide_game_window();
    } else if (ch == suspend_fall_char) {
        state_.fall_suspended = !state_.fall_suspended;
    }
}

void Game::rotate(bool left) {
    rules::GameState& s = state_;
    if (s.rotation_in_progress) return;
    s.key_in_progress = 1;
    s.rotation_in_progress = 1;
    rules::side_rec& p = s.player();
    const int turned = left ? rules::rotate_left(p.piece) : rules::rotate_right(p.piece);
    if (p.piece != 0) {
        bool turn = !rules::collides(p, p.col, p.row, turned);
        // A turn that would reach into the right wall may still fit flush against it.
        if (!turn && p.col + rules::width(turned) >= rules::field_cols) {
            const int flush = rules::field_cols - rules::width(turned);
            if (!rules::collides(p, flush, p.row, turned)) {
                p.col = static_cast<std::uint8_t>(flush);
                turn = true;
            }
        }
        if (turn) {
            p.piece = static_cast<std::uint8_t>(turned);
            show(Side::player);
            host_.play_sound("rotate_piece");
        }
    }
    s.rotation_in_progress = 0;
}

void Game::drop() {
    state_.key_in_progress = 1;
    rules::side_rec& p = state_.player();
    p.row = static_cast<std::uint8_t>(rules::landing_row(p.cells, p.col, p.row, p.piece));
    lock(Side::player);
    host_.play_sound("immediate_piece_drop");
    p.piece_in_play = 0;
    view_.player_piece_gone();
}

void Game::move(int dir) {
    state_.key_in_progress = 1;
    rules::side_rec& p = state_.player();
    if (dir < 0 && p.col == 0) return;
    if (!rules::collides(p, p.col + dir, p.row, p.piece)) {
        p.col = static_cast<std::uint8_t>(p.col + dir);
        show(Side::player);
    }
}

void Game::speed_up() {
    state_.key_in_progress = 1;
    rules::side_rec& p = state_.player();
    if (!rules::collides(p, p.col, p.row + 1, p.piece)) {
        ++p.row;
        show(Side::player);
    }
}

bool Game::toggle_pause() {
    const InputScope input(*this, InputKind::pause_button);
    return flip_pause();
}

bool Game::flip_pause() {
    rules::GameState& s = state_;
    s.game_paused = !s.game_paused;
    listeners_.tell(PauseChanged{s.game_paused != 0});
    view_.set_pause_label_visible(s.game_paused);
    s.game_running = !s.game_paused;
    clocks_.timer1.set_enabled(!s.game_paused);
    clocks_.timer2.set_enabled(!s.game_paused);
    return s.game_paused;
}

void Game::stop() {
    const InputScope input(*this, InputKind::stop);
    const bool was_on = game_on();
    state_.game_running = 0;
    stop_music();
    clocks_.timer1.set_enabled(false);
    clocks_.timer2.set_enabled(false);
    state_.game_paused = 0;
    view_.set_pause_label_visible(false);
    if (was_on) listeners_.tell(GameStopped{});
}

void Game::player_step() {
    rules::side_rec& p = state_.player();
    if (!rules::collides(p, p.col, p.row + 1, p.piece)) {
        ++p.row;
        show(Side::player);
    } else {
        lock(Side::player);
        host_.play_sound("piece_hits_bottom");
        p.piece_in_play = 0;
        view_.player_piece_gone();
    }
}

void Game::spawn_player_piece() {
    if (state_.player().piece_in_play) return;
    enter_piece(Side::player);
    ++player_entries_;
    show(Side::player);
}

void Game::enter_piece(Side side) {
    rules::side_rec& s = state_.side(side);
    s.piece = s.next_piece;
    s.next_piece = rules::draw_orientation(random_, time_of_day_);
    view_.draw_preview(side, s.next_piece);
    s.col = rules::entry_col;
    s.row = rules::entry_row;
    listeners_.tell(PieceEntered{side, s.piece});
    if (rules::collides(s, rules::entry_col, rules::entry_row, s.piece) && state_.game_running) {
        s.topped_out = 1;
        rules::end_game(state_, *this);
    }
    // The blocked piece is in play all the same, and is shown under the cells it overlaps.
    s.piece_in_play = 1;
}

void Game::Timer1Timer() {
    const InputScope input(*this, InputKind::timer1);
    raise_level();
    if (!state_.fall_suspended && state_.player().piece_in_play) player_step();
    if (state_.computer().piece_in_play) {
        computer::computer_step(state_, ctx_);
    } else {
        enter_computer_piece();
    }
    // A modal "no move found" lets nested ticks run; plan_started keeps them from searching
    // again for the same piece.
    if (!plan_.plan_ready && !plan_.plan_started) {
        plan_.plan_started = 1;
        const int fall_rows =
            computer::rows_fallen_before_move(clocks_.timer2.interval(), clocks_.timer1.interval());
        computer::plan_piece(opponent_, state_, plan_, *this, random_, fall_rows);
    }
}

void Game::raise_level() {
    rules::GameState& s = state_;
    if (!(s.level_threshold < s.player().lines)) return;
    s.level_threshold = static_cast<std::uint8_t>(s.level_threshold + 10);
    if (s.level >= top_level) return;
    ++s.level;
    view_.set_level_label(level_text(s.level));
    clocks_.timer1.set_interval(clocks_.timer1.interval() - s.interval_step);
    if (s.level * 3 < s.interval_step) s.interval_step -= s.level * 3;
    listeners_.tell(LevelChanged{s.level});
}

void Game::enter_computer_piece() {
    computer::reset_plan_for_entry(plan_);
    enter_piece(Side::computer);
    plan_.plan_started = 0;
    show(Side::computer);
}

void Game::Timer2Timer() {
    const InputScope input(*this, InputKind::timer2);
    computer::Timer2Timer(state_, plan_, ctx_);
}

void Game::Timer3Timer() {
    // A tick that finds the player's piece in play does nothing at all, and is not told: in the
    // no-delay mode there are a thousand of them a second.
    if (state_.player().piece_in_play) return;
    const InputScope input(*this, InputKind::timer3);
    spawn_player_piece();
}

void Game::show(Side side) {
    rules::place_piece(state_, side, PlaceMode::show, ctx_);
}

void Game::lock(Side side) {
    rules::place_piece(state_, side, PlaceMode::lock, ctx_);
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

void Game::stop_move_timer() {
    clocks_.timer2.set_enabled(false);
}

void Game::piece_locked(Side side, rules::PiecePlace place, int rows_cleared) {
    listeners_.tell(PieceLocked{side, place, rows_cleared});
}

void Game::attack_sent(Side from, int rows) {
    listeners_.tell(AttackSent{from, rows});
}

void Game::game_over(Side winner) {
    ended_game_ = winner;
    listeners_.tell(GameEnded{winner});
}

}  // namespace kubrano::play
