// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/gamepad_control.h"

#include "game/game_window.h"

namespace kubrano::game {

// Feeds controller presses to the game as key codes. Each timer tick runs poll(), which lets the
// pad keys pick a slot for a press or a due repeat, and act() sends the key bound to it. Presses
// and repeats are timed by one clock, started here before polling can begin.
GamepadControl::GamepadControl(GameWindow& window, const play::KeyBindings& keys, Start when)
    : window_(window), keys_(keys), pads_(platform::Gamepads::StartLater{}) {
    clock_.start();
    if (when == Start::now) start();
}

void GamepadControl::start() {
    if (timer_.isActive()) return;
    pads_.start();
    if (!pads_.available()) return;  // no controller support here: nothing to poll
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
    timer_.start(hot_plug_poll_ms);
}

void GamepadControl::poll() {
    const std::int64_t now = clock_.elapsed();
    for (const platform::PadEvent& event : pads_.poll()) {
        // A used-up press also ends a held direction's repeat.
        if (event.pressed && press_filter_ && press_filter_()) {
            pad_keys_.release_all();
            continue;
        }
        if (const auto slot = pad_keys_.on_event(event, now)) act(*slot);
    }
    // Checked after the events, so a release in this batch stops its repeat first.
    if (const auto slot = pad_keys_.repeat_due(now)) act(*slot);
    const int interval = pads_.attached() > 0 ? attached_poll_ms : hot_plug_poll_ms;
    if (timer_.isActive() && timer_.interval() != interval) timer_.setInterval(interval);
}

void GamepadControl::act(play::KeySlot slot) {
    const play::KeyCode code = keys_[slot];
    if (code == 0 || !window_.isVisible()) return;
    window_.game().FormKeyDown(code);
}

}  // namespace kubrano::game
