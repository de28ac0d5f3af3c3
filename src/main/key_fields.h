// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The seven configurable keys: their slot, their key under [Keys] in the settings file, the
// name they get on a first start, and their field in the key configuration. Plain C++.

#include <array>
#include <cstddef>
#include <string_view>

#include "play/key_bindings.h"

namespace kubrano::frontend {

struct KeyField {
    play::KeySlot slot;
    std::string_view file_key;
    std::string_view default_name;
    std::string_view label;
    std::string_view object_name;
};

// Top to bottom as the fields stand in the group; also the order in which a first start sets
// them. The file numbers them differently, and there is no key "6".
inline constexpr std::array<KeyField, 7> key_fields{{
    {play::KeySlot::rotate_right, "8", "Control", "Rotate piece right:", "Edit2"},
    {play::KeySlot::rotate_left, "1", "Up", "Rotate piece left:", "Edit1"},
    {play::KeySlot::speed_up, "2", "Down", "Speed up piece falling:", "speedup"},
    {play::KeySlot::drop, "3", "Space", "Drop pieces:", "drop"},
    {play::KeySlot::move_left, "4", "Left", "Move piece left:", "left"},
    {play::KeySlot::move_right, "5", "Right", "Move piece right:", "right"},
    {play::KeySlot::pause, "7", "P", "Pause game:", "pause"},
}};

// One value per key slot, slot 1 first; slot 7 belongs to no field.
template <class T>
struct PerKeySlot {
    std::array<T, play::key_slot_count> items{};

    T& operator[](play::KeySlot slot) { return items[static_cast<std::size_t>(slot) - 1]; }
    const T& operator[](play::KeySlot slot) const {
        return items[static_cast<std::size_t>(slot) - 1];
    }
    friend bool operator==(const PerKeySlot&, const PerKeySlot&) = default;
};

}  // namespace kubrano::frontend
