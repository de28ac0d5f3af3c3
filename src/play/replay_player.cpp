// SPDX-License-Identifier: GPL-3.0-or-later
#include "play/replay_player.h"

namespace kubrano::play {

// `sounds` may be null, and the replay is then silent. The keys start as the header's, until a
// keys event changes them.
ReplayPlayer::ReplayPlayer(const Replay& replay, GameHost* sounds)
    : replay_(replay), sounds_(sounds), keys_(replay.header.keys) {}

// The game holds this player as its host, so it is gone before the player, its listener list
// with it: there is nothing to remove.
ReplayPlayer::~ReplayPlayer() = default;

// Has to come before step() and summary(), which use game_ without a check. The carried state and
// plan go in after FormCreate, so that the recorded values stand over whatever it left in them.
void ReplayPlayer::begin(Game& game) {
    game_ = &game;
    game.add_listener(*this);
    game.play_side(rules::Side::player, &player_);
    game.play_side(rules::Side::computer, &computer_);
    game.FormCreate();
    game.state() = replay_.header.carried.state;
    computer_.plan() = replay_.header.carried.plan;
}

// Looks without taking: the caller moves next_ on once the item is what it expects.
const ReplayItem* ReplayPlayer::peek() const {
    return next_ < replay_.items.size() ? &replay_.items[next_] : nullptr;
}

// Also empty after a divergence, although items may remain, since none of them will be delivered
// any more.
std::optional<std::uint64_t> ReplayPlayer::next_ms() const {
    const ReplayItem* item = peek();
    if (!item || !divergence_.empty()) return std::nullopt;
    return item->ms;
}

ReplayPlayer::Step ReplayPlayer::step() {
    if (!divergence_.empty()) return Step::diverged;
    const ReplayItem* item = peek();
    if (!item) {
        if (open_messages_ > 0) {
            diverge("the record ends while the game shows its message");
            return Step::diverged;
        }
        return Step::finished;
    }
    // Closes the message for run_message(), which watches the count. The game gets no call for it,
    // and the time stays as it was.
    if (item->kind == InputKind::message_closed && open_messages_ > 0) {
        ++next_;
        --open_messages_;
        return Step::message_closed;
    }
    // Values read and messages opened are taken by the game's own calls while an input is handled.
    // One still in front here means the game asked for less than was recorded.
    if (!is_input(item->kind)) {
        diverge("the game waits for an input where the record holds a value read or a message");
        return Step::diverged;
    }
    // Position and time move before the delivery because the game calls back during it:
    // take_reading() must find the item after this one, and a message runs step() again from
    // inside.
    ++next_;
    now_ms_ = item->ms;
    stats_.set_time(now_ms_);
    deliver(*item);
    // Those calls may have found a difference, which the game itself does not report.
    return divergence_.empty() ? Step::delivered : Step::diverged;
}

void ReplayPlayer::deliver(const ReplayItem& item) {
    Game& g = *game_;
    switch (item.kind) {
        case InputKind::start_request:
            g.request_new_game();
            break;
        case InputKind::cancel_request:
            g.cancel_new_game_request();
            break;
        case InputKind::activation:
            g.FormActivate();
            break;
        case InputKind::timer1:
            g.Timer1Timer();
            break;
        case InputKind::timer2:
            g.Timer2Timer();
            break;
        case InputKind::timer3:
            g.Timer3Timer();
            break;
        case InputKind::key_down:
            g.FormKeyDown(static_cast<KeyCode>(item.value));
            break;
        case InputKind::key_press:
            g.FormKeyPress(static_cast<char>(item.value));
            break;
        case InputKind::pause_button:
            g.toggle_pause();
            break;
        case InputKind::stop:
            g.stop();
            break;
        default:
            break;  // not an input; step() never gets here with one
    }
}

void ReplayPlayer::message_opened() {
    const ReplayItem* item = peek();
    if (!divergence_.empty()) return;
    if (!item || item->kind != InputKind::message_opened)
        return diverge("the game shows its message where the record holds none");
    ++next_;
    ++open_messages_;
}

// Runs the recorded items until this message closes. The first one opens at level 1 and ends when
// the count falls to 0; a second one opened meanwhile runs in a nested call at level 2, and
// returns at 1 with the outer loop still going.
void ReplayPlayer::run_message() {
    message_opened();
    const int level = open_messages_;
    while (divergence_.empty() && open_messages_ >= level) {
        const Step s = step();
        if (s == Step::finished || s == Step::diverged) return;
    }
}

// An item is taken only if its kind is the one asked for. After a divergence the fallback is
// returned without touching the record, so the game can finish the call it is in, and step() then
// reports the difference.
std::uint32_t ReplayPlayer::take_reading(InputKind kind, std::uint32_t fallback) const {
    if (!divergence_.empty()) return fallback;
    const ReplayItem* item = peek();
    if (!item || item->kind != kind) {
        diverge("the game reads a value the record does not hold there");
        return fallback;
    }
    ++next_;
    return item->value;
}

// Keeps the first cause, since later differences may only follow from it. The number is that of
// the next item not yet taken: with four taken, it names event 5.
void ReplayPlayer::diverge(const std::string& what) const {
    if (!divergence_.empty()) return;
    // The events count from 1, as the lines after "events" do.
    divergence_ = "event " + std::to_string(next_ + 1) + ": " + what;
}

ReplaySummary ReplayPlayer::summary() const {
    return stats_.summary(game_->state());
}

// Items left over or a message still open count as no match, even if the summaries agree.
bool ReplayPlayer::matches() const {
    return divergence_.empty() && !peek() && open_messages_ == 0 && summary() == replay_.summary;
}

bool ReplayPlayer::no_block_delay() const {
    return take_reading(InputKind::no_block_delay, 0) != 0;
}

// The record holds the number from strength_number, so the strength is found by comparing numbers.
// The fallback 1 is looked up in the same way.
computer::Strength ReplayPlayer::strength() const {
    const std::uint32_t number = take_reading(InputKind::strength, 1);
    for (computer::Strength s : computer::all_strengths) {
        if (strength_number(s) == number) return s;
    }
    return computer::Strength::normal;  // the reader allows no other number
}

std::string ReplayPlayer::entry_name(rules::Side side) const {
    return side == rules::Side::player ? replay_.header.player_name : replay_.header.computer_name;
}

const KeyBindings& ReplayPlayer::key_bindings() const {
    // A change of keys is recorded only where the keys read differ from the keys before.
    const ReplayItem* item = peek();
    // Unlike in take_reading(), another item here is no divergence: it means the keys are
    // unchanged, and the last set is returned again.
    if (divergence_.empty() && item && item->kind == InputKind::key_bindings) {
        ++next_;
        keys_ = replay_.key_sets.at(item->value);
    }
    return keys_;
}

void ReplayPlayer::play_sound(std::string_view name) {
    if (sounds_) sounds_->play_sound(name);
}

std::uint32_t ReplayPlayer::milliseconds_of_day() {
    return take_reading(InputKind::time_of_day, 0);
}

void ReplayPlayer::on_game_event(const GameEvent& event) {
    stats_.on_game_event(event);
}

}  // namespace kubrano::play
