// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A person's keys playing a side: each key press that reaches the game is looked up in the
// person's bindings, read afresh at every press, and the action it stands for is done on the
// side.

#include <functional>
#include <optional>

#include "play/key_bindings.h"
#include "play/side_controller.h"

namespace kubrano::play {

class KeysController : public PersonController {
  public:
    // Reads the bindings at each press, so that a change takes effect at once; a replay answers
    // from its record here.
    using KeysReader = std::function<const KeyBindings&()>;

    explicit KeysController(KeysReader keys) : keys_(std::move(keys)) {}
    // Bindings that live longer than this controller.
    explicit KeysController(const KeyBindings& keys)
        : KeysController([&keys]() -> const KeyBindings& { return keys; }) {}

    void key_down(KeyCode key) override;

  private:
    KeysReader keys_;
};

// The action `key` stands for: the first slot in key_slot_order bound to it, none for 0.
std::optional<SideAction> key_action(const KeyBindings& keys, KeyCode key);

}  // namespace kubrano::play
