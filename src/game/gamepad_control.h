// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Game controllers play the game window as the keyboard does: each press of a mapped button is
// the key bound to its slot, sent down the window's own key path, so that every rule of the keys
// holds (what is ignored when, the guard of a running action, pause, refused moves).
//
// SDL's events are polled on the UI thread by a timer, quickly while a pad is attached and
// slowly while only a hot-plug may come. Buttons act only while the game window is visible,
// as keys reach only a visible window.

#include <QElapsedTimer>
#include <QTimer>
#include <functional>

#include "game/gamepad_keys.h"
#include "platform/gamepads.h"
#include "play/key_bindings.h"

namespace kubrano::game {

class GameWindow;

class GamepadControl {
  public:
    static constexpr int attached_poll_ms = 8;
    static constexpr int hot_plug_poll_ms = 100;

    // `keys` are read at every press, so that a new binding takes effect at once. The pads are
    // watched from start() on, at once unless asked for later (the program's start asks SDL
    // for them once its first window shows).
    enum class Start { now, later };
    GamepadControl(GameWindow& window, const play::KeyBindings& keys, Start when = Start::now);
    void start();

    GamepadKeys& keys() { return pad_keys_; }
    platform::Gamepads& pads() { return pads_; }

    // Called at every press of a button, before it acts; when it returns true the press is used
    // up and acts no further (the demo stops on any press).
    void set_press_filter(std::function<bool()> filter) { press_filter_ = std::move(filter); }

    // Handles what happened since the last poll; the timer calls it, tests too.
    void poll();

  private:
    void act(play::KeySlot slot);

    GameWindow& window_;
    const play::KeyBindings& keys_;
    platform::Gamepads pads_;
    GamepadKeys pad_keys_;
    std::function<bool()> press_filter_;
    QTimer timer_;
    QElapsedTimer clock_;
};

}  // namespace kubrano::game
