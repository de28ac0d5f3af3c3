// SPDX-License-Identifier: GPL-3.0-or-later
#include "play/keys_controller.h"

#include "play/game.h"

namespace kubrano::play {

namespace {

SideAction slot_action(KeySlot slot) {
    switch (slot) {
        case KeySlot::rotate_left:
            return SideAction::rotate_left;
        case KeySlot::rotate_right:
            return SideAction::rotate_right;
        case KeySlot::speed_up:
            return SideAction::speed_up;
        case KeySlot::drop:
            return SideAction::drop;
        case KeySlot::move_left:
            return SideAction::move_left;
        case KeySlot::move_right:
            return SideAction::move_right;
        case KeySlot::pause:
            return SideAction::pause;
        case KeySlot::no_action:
            break;
    }
    return SideAction::none;
}

}  // namespace

std::optional<SideAction> key_action(const KeyBindings& keys, KeyCode key) {
    // Keys without a code of their own must not match an action left without a key.
    if (key == 0) return std::nullopt;
    for (KeySlot slot : key_slot_order) {
        if (keys[slot] == key) return slot_action(slot);
    }
    return std::nullopt;
}

void KeysController::key_down(KeyCode key) {
    Game* const g = game();
    if (!g || key == 0) return;
    const KeyBindings& keys = keys_();
    if (InputListener* listener = g->input_listener()) listener->keys_read(keys);
    // While paused only the pause key acts, whatever else it may be bound to.
    if (g->state().game_paused && key != keys[KeySlot::pause]) return;
    if (const std::optional<SideAction> action = key_action(keys, key)) g->act(side(), *action);
}

}  // namespace kubrano::play
