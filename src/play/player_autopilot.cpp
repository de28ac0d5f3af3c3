// SPDX-License-Identifier: GPL-3.0-or-later
#include "play/player_autopilot.h"

#include "computer/reachable_placements.h"
#include "rules/field.h"
#include "rules/game_state.h"
#include "rules/piece_catalogue.h"
#include "rules/silent_output.h"

namespace kubrano::play {

namespace {

// Turns of one direction that lead from `from` to `to`, or 0 when they never do.
int turns_to(int from, int to, bool left) {
    int p = from;
    for (int n = 1; n <= 4; ++n) {
        p = left ? rules::rotate_left(p) : rules::rotate_right(p);
        if (p == to) return n;
    }
    return 0;
}

struct PieceSnapshot {
    std::uint8_t piece, col, row, in_play;
    friend bool operator==(const PieceSnapshot&, const PieceSnapshot&) = default;
};

PieceSnapshot snapshot(const rules::side_rec& p) {
    return {p.piece, p.col, p.row, p.piece_in_play};
}

// More presses than any move needs: two turns, a slide across the field, the drop.
constexpr int presses_per_move = 16;

}  // namespace

AutopilotStyle playing_as(computer::Strength strength) {
    AutopilotStyle style;
    style.choices.strength = strength;
    style.period_ms = computer::move_interval_ms(strength, move_timer_ms);
    style.whole_move_per_tick = true;
    return style;
}

PlayerAutopilot::PlayerAutopilot(const KeyBindings& keys, Clock& move_clock, AutopilotStyle style)
    : KeysController(keys), keys_(keys), clock_(move_clock), style_(style) {
    clock_.set_interval(style_.period_ms);
    clock_.set_enabled(true);
}

void PlayerAutopilot::set_active(bool active) {
    clock_.set_enabled(active);
}

void PlayerAutopilot::on_move_tick() {
    if (!game()) return;
    const rules::GameState& s = game()->state();
    const rules::side_rec& p = own_side();
    if (!s.game_running || !p.piece_in_play) return;
    if (game()->entries(side()) != planned_entry_) {
        planned_entry_ = game()->entries(side());
        plan_entered_piece();
        last_action_ = Action::none;
        last_refused_ = false;
    }
    const int presses = style_.whole_move_per_tick ? presses_per_move : 1;
    for (int n = 0; n < presses; ++n) {
        const Action pressed = press_next_key();
        if (pressed == Action::none || pressed == Action::drop || last_refused_) return;
        if (!s.game_running || !p.piece_in_play) return;
    }
}

PlayerAutopilot::Action PlayerAutopilot::press_next_key() {
    const rules::side_rec& p = own_side();
    const Action action = choose_action();
    KeyCode key = 0;
    switch (action) {
        case Action::turn:
            key = turn_key();
            break;
        case Action::move:
            key = move_key();
            break;
        case Action::drop:
            key = drop_key();
            break;
        case Action::none:
            break;
    }
    if (key == 0) return Action::none;
    const PieceSnapshot before = snapshot(p);
    game()->FormKeyDown(key);
    last_action_ = action;
    last_refused_ = snapshot(p) == before;
    return action;
}

// The side's field, seen by the opponent's rules as if it were the computer's own.
void PlayerAutopilot::plan_entered_piece() {
    rules::GameState scratch;
    rules::side_rec& field = scratch.computer();
    field = own_side();
    rules::recompute_profile(field);
    computer::reset_plan_for_entry(plan_);
    plan_.plan_started = 1;
    rules::SilentOutput quiet;
    // The time a move may take: one tick for a whole move, otherwise a key per tick.
    const int move_ms = style_.period_ms * (style_.whole_move_per_tick ? 1 : presses_per_move);
    const int fall_rows = computer::rows_fallen_before_move(move_ms, game()->game_clock_interval());
    computer::plan_piece(style_.choices, scratch, plan_, quiet, game()->context().random,
                         fall_rows);
    if (plan_.best_rank == computer::no_rank) ++no_move_found_;
}

// With no place found the piece goes unturned to the previous target column, as the computer's
// does.
bool PlayerAutopilot::need_turn() const {
    const rules::side_rec& p = own_side();
    return plan_.best_rank != computer::no_rank && p.piece != plan_.target_orientation &&
           turn_key() != 0;
}

// A piece that turns wider into a place flush against the right wall first slides to the wall
// and lets the turn's wall correction put it there.
bool PlayerAutopilot::turn_at_wall() const {
    const rules::side_rec& p = own_side();
    const int target_o = plan_.target_orientation;
    return plan_.target_column + rules::width(target_o) == rules::field_cols &&
           rules::width(p.piece) < rules::width(target_o) &&
           p.col + rules::width(p.piece) < rules::field_cols;
}

PlayerAutopilot::Action PlayerAutopilot::choose_action() const {
    const rules::side_rec& p = own_side();
    const int target_c = plan_.target_column;
    const bool need_turn = this->need_turn();
    const bool wall_first = need_turn && turn_at_wall();
    const bool need_move = (p.col != target_c || wall_first) && move_key() != 0;
    const bool turn_refused = last_action_ == Action::turn && last_refused_;
    const bool move_refused = last_action_ == Action::move && last_refused_;

    if (need_turn && !wall_first && !(turn_refused && need_move)) return Action::turn;
    if (need_move && !(move_refused && need_turn)) return Action::move;
    if (need_turn) return Action::turn;
    if (need_move) return Action::move;
    return Action::drop;
}

KeyCode PlayerAutopilot::turn_key() const {
    const rules::side_rec& p = own_side();
    const int target = plan_.target_orientation;
    const int left = turns_to(p.piece, target, true);
    const int right = turns_to(p.piece, target, false);
    const KeyCode left_key = left ? usable(KeySlot::rotate_left) : KeyCode{0};
    const KeyCode right_key = right ? usable(KeySlot::rotate_right) : KeyCode{0};
    if (left_key && (!right_key || left <= right)) return left_key;
    return right_key;
}

KeyCode PlayerAutopilot::move_key() const {
    const rules::side_rec& p = own_side();
    const bool right = plan_.target_column > p.col || (need_turn() && turn_at_wall());
    return usable(right ? KeySlot::move_right : KeySlot::move_left);
}

// Without a drop key the piece is pushed down row by row.
KeyCode PlayerAutopilot::drop_key() const {
    if (const KeyCode k = usable(KeySlot::drop)) return k;
    return usable(KeySlot::speed_up);
}

KeyCode PlayerAutopilot::usable(KeySlot slot) const {
    return acting_code(keys_, slot);
}

}  // namespace kubrano::play
