// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a pad's buttons do: each button stands for one of the player's key slots, and a held
// direction repeats like a held key. Plain C++ with the time passed in, so that tests need
// neither a pad nor a clock.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/gamepads.h"
#include "play/key_bindings.h"

namespace kubrano::game {

// Which key slot each button stands for; none for buttons that do nothing.
class GamepadMapping {
  public:
    // The d-pad (and with it the left stick) moves and speeds up, A turns left, B turns right,
    // X and Y drop, Start pauses.
    GamepadMapping();

    std::optional<play::KeySlot> slot(platform::PadButton button) const {
        return slots_[static_cast<std::size_t>(button)];
    }
    void set(platform::PadButton button, std::optional<play::KeySlot> slot) {
        slots_[static_cast<std::size_t>(button)] = slot;
    }

    // Applies "button = action" pairs, e.g. {"a", "drop"}; actions are rotate_left,
    // rotate_right, speed_up, drop, move_left, move_right, pause and none. A pair that names
    // no button or no action is skipped and described in the result, one line each.
    std::vector<std::string> apply(const std::vector<std::pair<std::string, std::string>>& pairs);

  private:
    std::array<std::optional<play::KeySlot>, platform::pad_button_count> slots_{};
};

// The action names used in the settings file, and back.
std::optional<std::optional<play::KeySlot>> slot_from_action_name(const std::string& name);

class GamepadKeys {
  public:
    // Like a keyboard's auto-repeat: a first repeat after a pause, then a quick rate; unless
    // the player chose the game's own repeat, whose delay and rate the directions then share.
    static constexpr int repeat_delay_ms = 250;
    static constexpr int repeat_interval_ms = 30;

    explicit GamepadKeys(GamepadMapping mapping = {}) : mapping_(std::move(mapping)) {}

    const GamepadMapping& mapping() const { return mapping_; }
    void set_mapping(GamepadMapping mapping);
    void set_repeat_timing(int delay_ms, int interval_ms) {
        delay_ms_ = delay_ms;
        interval_ms_ = interval_ms;
    }

    // A button changed at `now_ms`: the slot it acts for when it was pressed, nothing when it was
    // released or stands for no slot.
    std::optional<play::KeySlot> on_event(const platform::PadEvent& event, std::int64_t now_ms);
    // The repeat due by `now_ms`, if any. As with a keyboard, only the direction pressed last
    // repeats, and only while it is held.
    std::optional<play::KeySlot> repeat_due(std::int64_t now_ms);
    // Forgets what is held: nothing repeats until the next press.
    void release_all() { repeating_.reset(); }

  private:
    struct Held {
        std::int32_t pad;
        platform::PadButton button;
        play::KeySlot slot;
        std::int64_t next_ms;
    };

    GamepadMapping mapping_;
    std::optional<Held> repeating_;
    int delay_ms_ = repeat_delay_ms;
    int interval_ms_ = repeat_interval_ms;
};

}  // namespace kubrano::game
