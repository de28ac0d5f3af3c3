// SPDX-License-Identifier: GPL-3.0-or-later
#include "play/game_recorder.h"

#include <utility>

namespace kubrano::play {

// The game, the keys and the computer's controller are held by reference and must outlive the
// recorder; the destructor still calls the game to sign off.
GameRecorder::GameRecorder(Game& game, const KeyBindings& keys, const ComputerController& computer,
                           RecorderHooks hooks)
    : game_(game), start_keys_(keys), computer_(computer), hooks_(std::move(hooks)) {
    game_.set_input_listener(this);
    game_.add_listener(*this);
}

GameRecorder::~GameRecorder() {
    game_.remove_listener(*this);
    game_.set_input_listener(nullptr);
}

void GameRecorder::input_begins(InputKind kind, std::uint32_t value) {
    // Only an outermost input may open or call off a recording. One nested inside a message is
    // merely recorded.
    if (depth_++ == 0) {
        if (kind == InputKind::start_request) {
            // A start in the middle of a game leaves that game where it is.
            if (active_ && stats_.started()) finish();
            begin();
        } else if (kind == InputKind::cancel_request && active_ && !stats_.started()) {
            // The request is dropped with its cancellation, so neither leaves a replay. The depth
            // has been counted already, and input_done takes it back.
            active_ = false;
            return;
        }
    }
    if (!active_) return;
    input_ms_ = hooks_.now_ms() - start_ms_;
    stats_.set_time(input_ms_);
    append(kind, value);
}

void GameRecorder::input_done() {
    if (depth_ > 0) --depth_;
    // A game may end in the middle of an input. Waiting for the outermost one to finish keeps its
    // later readings and nested inputs in the replay.
    if (depth_ == 0 && active_ && stats_.over()) finish();
}

void GameRecorder::value_read(InputKind kind, std::uint32_t value) {
    append(kind, value);
}

void GameRecorder::keys_read(const KeyBindings& keys) {
    if (!active_ || keys == keys_) return;
    keys_ = keys;
    // The item's value is the index the new set is about to get, so it is taken before the push:
    // the first change is 0, the next 1.
    append(InputKind::key_bindings, static_cast<std::uint32_t>(replay_.key_sets.size()));
    replay_.key_sets.push_back(keys);
}

void GameRecorder::message_opened() {
    append(InputKind::message_opened, 0);
}

void GameRecorder::message_closed() {
    append(InputKind::message_closed, 0);
}

void GameRecorder::on_game_event(const GameEvent& event) {
    if (active_) stats_.on_game_event(event);
}

void GameRecorder::begin() {
    replay_ = Replay{};
    if (hooks_.header) replay_.header = hooks_.header();
    keys_ = start_keys_;
    replay_.header.keys = keys_;
    // Taken at the request, before start_game resets anything, so it holds what the previous game
    // left behind.
    replay_.header.carried = {game_.state(), computer_.plan()};
    stats_ = GameStats{};
    start_ms_ = hooks_.now_ms();
    active_ = true;
}

void GameRecorder::append(InputKind kind, std::uint32_t value) {
    if (!active_) return;
    const bool same_ms = !replay_.items.empty() && replay_.items.back().ms == input_ms_;
    // Three items at 40 ms count 1, 2, 3, and the next at 41 ms starts again at 1. Passing either
    // limit discards the whole recording instead of cutting it short.
    items_at_ms_ = same_ms ? items_at_ms_ + 1 : 1;
    if (replay_.items.size() >= max_items || items_at_ms_ > max_events_at_one_ms) {
        active_ = false;
        replay_ = Replay{};
        return;
    }
    replay_.items.push_back({input_ms_, kind, value});
}

void GameRecorder::finish() {
    active_ = false;
    replay_.summary = stats_.summary(game_.state());
    // The recorder is already inactive and left with an empty replay when the owner's hook runs.
    if (hooks_.finished) hooks_.finished(std::exchange(replay_, Replay{}));
}

void GameRecorder::finish_now() {
    if (active_ && depth_ == 0 && stats_.started()) {
        finish();
    } else {
        // Here the recording is discarded and the finished hook is not called.
        active_ = false;
    }
}

}  // namespace kubrano::play
