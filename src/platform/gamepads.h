// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Game controllers through SDL's controller API: any pad SDL knows, in its standard layout.
//
// Gamepads owns SDL's controller subsystem for the whole run (apart from the audio that
// SoundDevice opens). It has no thread and no timer of its own: the owner calls poll() on the UI
// thread, which opens pads that were plugged in, closes pads that were pulled out, and returns
// the button changes since the last call. The left stick counts as the d-pad: tilting it past
// half way presses the d-pad button of that direction, and letting it back past a quarter
// releases it, so a stick resting near the edge does not flicker.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/pad_buttons.h"

namespace kubrano::platform {

struct PadEvent {
    std::int32_t pad = 0;  // SDL's instance id: unique for as long as the program runs
    PadButton button = PadButton::a;
    bool pressed = false;
    friend bool operator==(const PadEvent&, const PadEvent&) = default;
};

class Gamepads {
  public:
    // Starts watching at once.
    Gamepads();
    // Watches from start() on; SDL is loaded then, not before.
    struct StartLater {};
    explicit Gamepads(StartLater);
    ~Gamepads();
    void start();
    Gamepads(const Gamepads&) = delete;
    Gamepads& operator=(const Gamepads&) = delete;

    // False when SDL cannot watch for controllers here; error() says why. Nothing is polled then.
    bool available() const { return available_; }
    const std::string& error() const { return error_; }

    // Handles SDL's pending events. A pad pulled out releases every button it held, in order,
    // so that nothing stays pressed.
    std::vector<PadEvent> poll();

    int attached() const { return static_cast<int>(pads_.size()); }

  private:
    struct Pad;
    Pad* find(std::int32_t instance);
    void open(int device_index);
    void close(std::int32_t instance, std::vector<PadEvent>& out);

    std::vector<std::unique_ptr<Pad>> pads_;
    bool started_ = false;
    bool available_ = false;
    std::string error_;
};

}  // namespace kubrano::platform
