// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/gamepad_keys.h"

#include <algorithm>
#include <cctype>

#include "base/short_quote.h"

namespace kubrano::game {

using platform::PadButton;
using play::KeySlot;

namespace {

struct ActionName {
    const char* name;
    std::optional<KeySlot> slot;
};

constexpr ActionName action_names[] = {
    {"rotate_left", KeySlot::rotate_left},
    {"rotate_right", KeySlot::rotate_right},
    {"speed_up", KeySlot::speed_up},
    {"drop", KeySlot::drop},
    {"move_left", KeySlot::move_left},
    {"move_right", KeySlot::move_right},
    {"pause", KeySlot::pause},
    {"none", std::nullopt},
};

std::string lower(std::string text) {
    std::ranges::transform(text, text.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Directions repeat while held; a turn, a drop or a pause acts once per press.
bool repeats(KeySlot slot) {
    return slot == KeySlot::move_left || slot == KeySlot::move_right || slot == KeySlot::speed_up;
}

}  // namespace

std::optional<std::optional<KeySlot>> slot_from_action_name(const std::string& name) {
    const std::string wanted = lower(name);
    for (const ActionName& action : action_names) {
        if (wanted == action.name) return action.slot;
    }
    return std::nullopt;
}

GamepadMapping::GamepadMapping() {
    set(PadButton::dpleft, KeySlot::move_left);
    set(PadButton::dpright, KeySlot::move_right);
    set(PadButton::dpdown, KeySlot::speed_up);
    set(PadButton::a, KeySlot::rotate_left);
    set(PadButton::b, KeySlot::rotate_right);
    set(PadButton::x, KeySlot::drop);
    set(PadButton::y, KeySlot::drop);
    set(PadButton::start, KeySlot::pause);
}

std::vector<std::string> GamepadMapping::apply(
    const std::vector<std::pair<std::string, std::string>>& pairs) {
    std::vector<std::string> problems;
    for (const auto& [button_name, action_name] : pairs) {
        const auto button = platform::pad_button_from_name(button_name);
        const auto slot = slot_from_action_name(action_name);
        // A name can be as long as the settings file: messages quote only its start.
        if (!button) {
            problems.push_back(base::short_quote(button_name) + " is not a gamepad button");
        } else if (!slot) {
            problems.push_back(base::short_quote(action_name) + " for gamepad button " +
                               base::short_quote(button_name) + " is not an action");
        } else {
            set(*button, *slot);
        }
    }
    return problems;
}

void GamepadKeys::set_mapping(GamepadMapping mapping) {
    mapping_ = std::move(mapping);
    repeating_.reset();
}

std::optional<KeySlot> GamepadKeys::on_event(const platform::PadEvent& event, std::int64_t now_ms) {
    if (!event.pressed) {
        if (repeating_ && repeating_->pad == event.pad && repeating_->button == event.button)
            repeating_.reset();
        return std::nullopt;
    }
    const std::optional<KeySlot> slot = mapping_.slot(event.button);
    if (!slot) return std::nullopt;
    // A new press takes over the repeat, as a newly pressed key does on a keyboard.
    repeating_.reset();
    if (repeats(*slot)) repeating_ = Held{event.pad, event.button, *slot, now_ms + delay_ms_};
    return slot;
}

std::optional<KeySlot> GamepadKeys::repeat_due(std::int64_t now_ms) {
    if (!repeating_ || now_ms < repeating_->next_ms) return std::nullopt;
    // Polls a few ms late keep the rate on average; a poll a whole period late gives one
    // repeat, not a burst of the ones it missed.
    repeating_->next_ms += interval_ms_;
    if (repeating_->next_ms <= now_ms) repeating_->next_ms = now_ms + interval_ms_;
    return repeating_->slot;
}

}  // namespace kubrano::game
