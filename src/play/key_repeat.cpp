// SPDX-License-Identifier: GPL-3.0-or-later
#include "play/key_repeat.h"

#include <utility>

namespace kubrano::play {

bool repeats(const KeyBindings& keys, KeyCode key) {
    if (key == 0) return false;
    for (KeySlot slot : {KeySlot::move_left, KeySlot::move_right, KeySlot::speed_up}) {
        if (acting_code(keys, slot) == key) return true;
    }
    return false;
}

KeyRepeat::KeyRepeat(Clock& clock, std::function<void(KeyCode)> act,
                     std::function<bool()> may_repeat)
    : clock_(clock), act_(std::move(act)), may_repeat_(std::move(may_repeat)) {}

void KeyRepeat::set_timing(int delay_ms, int rate_ms) {
    delay_ms_ = delay_ms;
    rate_ms_ = rate_ms;
}

void KeyRepeat::press(KeyCode key) {
    held_ = key;
    // Disabling first restarts the period even when the delay is the interval already set.
    clock_.set_enabled(false);
    clock_.set_interval(delay_ms_);
    clock_.set_enabled(true);
}

void KeyRepeat::release(KeyCode key) {
    if (held_ == key) stop();
}

void KeyRepeat::stop() {
    held_.reset();
    clock_.set_enabled(false);
}

void KeyRepeat::tick() {
    if (!held_ || !may_repeat_()) {
        stop();
        return;
    }
    // After the first repeat the rate takes over; setting the same rate again keeps the phase.
    clock_.set_interval(rate_ms_);
    act_(*held_);
}

}  // namespace kubrano::play
