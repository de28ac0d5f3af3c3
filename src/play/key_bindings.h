// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The player's keys: eight key codes, one per action slot. Codes are the classic virtual-key
// codes (letters and digits as their upper-case characters, keypad digits 96-105, F1-F12
// 112-123, and the named keys such as Up 38 or Control 17); 0 means no key.

#include <array>
#include <cstdint>

#include "play/key_code.h"

namespace kubrano::play {

enum class KeySlot : std::uint8_t {
    rotate_left = 1,
    rotate_right = 2,
    speed_up = 3,
    drop = 4,
    move_left = 5,
    move_right = 6,
    no_action = 7,
    pause = 8,
};

inline constexpr int key_slot_count = 8;

struct KeyBindings {
    std::array<KeyCode, key_slot_count> codes{};  // slot 1 at index 0

    KeyCode& operator[](KeySlot slot) { return codes[static_cast<std::size_t>(slot) - 1]; }
    KeyCode operator[](KeySlot slot) const { return codes[static_cast<std::size_t>(slot) - 1]; }
    friend bool operator==(const KeyBindings&, const KeyBindings&) = default;
};

// The keys of a first start: Up, Control, Down, Space, Left, Right, none, P.
inline KeyBindings first_start_keys() {
    KeyBindings keys;
    keys[KeySlot::rotate_left] = 38;
    keys[KeySlot::rotate_right] = 17;
    keys[KeySlot::speed_up] = 40;
    keys[KeySlot::drop] = 32;
    keys[KeySlot::move_left] = 37;
    keys[KeySlot::move_right] = 39;
    keys[KeySlot::pause] = 80;
    return keys;
}

// The order in which a pressed key is compared with the slots: a key bound to several slots acts
// only for the first of them.
inline constexpr std::array<KeySlot, key_slot_count> key_slot_order = {
    KeySlot::rotate_left, KeySlot::rotate_right, KeySlot::drop,  KeySlot::move_right,
    KeySlot::move_left,   KeySlot::speed_up,     KeySlot::pause, KeySlot::no_action};

// The code that makes the game act for `slot`: 0 when the slot has no key, or when its key
// belongs to a slot that is compared first.
inline KeyCode acting_code(const KeyBindings& keys, KeySlot slot) {
    const KeyCode code = keys[slot];
    if (code == 0) return 0;
    for (KeySlot earlier : key_slot_order) {
        if (earlier == slot) break;
        if (keys[earlier] == code) return 0;
    }
    return code;
}

}  // namespace kubrano::play
