// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The game's own key repeat: while a key that repeats is held, it acts again after a first delay
// and then once per rate, whatever the desktop's own auto-repeat would do. Driven by real presses
// and releases and by a clock of its own, so the window backs it with a timer and the tests with
// virtual time.

#include <functional>
#include <optional>

#include "play/clock.h"
#include "play/key_bindings.h"

namespace kubrano::play {

inline constexpr int default_repeat_delay_ms = 170;
inline constexpr int default_repeat_rate_ms = 50;

// The keys a player holds down to act again and again: sideways and faster down. Turns and the
// drop are one act per press.
bool repeats(const KeyBindings& keys, KeyCode key);

class KeyRepeat {
  public:
    // `act` is the game's key handler, given the held key at each repeat. `may_repeat` says
    // whether the game still takes keys (running, not paused); a repeat due when it does not
    // stops the repeat instead. The clock is this object's alone; its ticks call `tick`.
    KeyRepeat(Clock& clock, std::function<void(KeyCode)> act, std::function<bool()> may_repeat);

    void set_timing(int delay_ms, int rate_ms);

    // A real press of a key that repeats (the caller has acted on it already): it repeats from
    // now on, in place of any key held before.
    void press(KeyCode key);
    // Only the release of the key that repeats stops it.
    void release(KeyCode key);
    // Nothing repeats until the next press: the focus went away, the game paused or ended.
    void stop();
    // The clock's tick: one repeat of the held key.
    void tick();

    std::optional<KeyCode> held() const { return held_; }

  private:
    Clock& clock_;
    std::function<void(KeyCode)> act_;
    std::function<bool()> may_repeat_;
    int delay_ms_ = default_repeat_delay_ms;
    int rate_ms_ = default_repeat_rate_ms;
    std::optional<KeyCode> held_;
};

}  // namespace kubrano::play
