// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gamepads.h"

#include <algorithm>
#include <bitset>

#include "platform/sdl_library.h"
#include "platform/sdl_start.h"

namespace kubrano::platform {
namespace {

static_assert(static_cast<int>(PadButton::dpleft) == SDL_CONTROLLER_BUTTON_DPAD_LEFT);
static_assert(static_cast<int>(PadButton::touchpad) == SDL_CONTROLLER_BUTTON_TOUCHPAD);
static_assert(pad_button_count == SDL_CONTROLLER_BUTTON_MAX);

// Half way and a quarter of the stick's travel.
constexpr int stick_press = 16'384;
constexpr int stick_release = 8'192;

}  // namespace

struct Gamepads::Pad {
    SDL_GameController* controller = nullptr;
    std::int32_t instance = 0;
    std::bitset<pad_button_count> buttons;  // held on the pad itself
    std::bitset<pad_button_count> stick;    // d-pad directions the left stick holds
    std::bitset<pad_button_count> held;     // what was last reported: buttons | stick

    ~Pad() {
        if (controller) sdl().SDL_GameControllerClose(controller);
    }

    // Reports the buttons whose combined state changed.
    void report(std::vector<PadEvent>& out) {
        const auto now = buttons | stick;
        for (int b = 0; b < pad_button_count; ++b) {
            if (now[b] != held[b]) out.push_back({instance, static_cast<PadButton>(b), now[b]});
        }
        held = now;
    }

    void set_stick(PadButton negative, PadButton positive, int value) {
        const auto update = [&](PadButton button, int travel) {
            const auto b = static_cast<std::size_t>(button);
            if (travel >= stick_press) stick.set(b);
            if (travel < stick_release) stick.reset(b);
        };
        update(negative, -value);
        update(positive, value);
    }
};

Gamepads::Gamepads() {
    start();
}

Gamepads::Gamepads(StartLater) {}

void Gamepads::start() {
    if (started_) return;
    started_ = true;
    if (!load_sdl()) {
        error_ = sdl_load_error();
        return;
    }
    // The program has no SDL window, so SDL would otherwise think every pad's input is meant
    // for some other program.
    sdl().SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (!start_sdl_part(SDL_INIT_GAMECONTROLLER)) {
        error_ = sdl().SDL_GetError();
        return;
    }
    available_ = true;
    // Pads already plugged in arrive as "added" events at the first poll.
}

Gamepads::~Gamepads() {
    pads_.clear();
    if (available_) sdl().SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

Gamepads::Pad* Gamepads::find(std::int32_t instance) {
    for (auto& pad : pads_) {
        if (pad->instance == instance) return pad.get();
    }
    return nullptr;
}

void Gamepads::open(int device_index) {
    SDL_GameController* controller = sdl().SDL_GameControllerOpen(device_index);
    if (!controller) return;
    const std::int32_t instance =
        sdl().SDL_JoystickInstanceID(sdl().SDL_GameControllerGetJoystick(controller));
    if (find(instance)) {
        // SDL counts opens; the pad is ours once already.
        sdl().SDL_GameControllerClose(controller);
        return;
    }
    auto pad = std::make_unique<Pad>();
    pad->controller = controller;
    pad->instance = instance;
    pads_.push_back(std::move(pad));
}

void Gamepads::close(std::int32_t instance, std::vector<PadEvent>& out) {
    const auto it =
        std::ranges::find_if(pads_, [&](const auto& p) { return p->instance == instance; });
    if (it == pads_.end()) return;
    (*it)->buttons.reset();
    (*it)->stick.reset();
    (*it)->report(out);
    pads_.erase(it);
}

std::vector<PadEvent> Gamepads::poll() {
    std::vector<PadEvent> out;
    if (!available_) return out;
    // Only the controllers' events are taken: others (SDL's quit request on a signal, the audio
    // devices') stay queued for whoever asks for them.
    sdl().SDL_PumpEvents();
    SDL_Event event;
    while (sdl().SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_CONTROLLERAXISMOTION,
                                SDL_CONTROLLERSENSORUPDATE) == 1) {
        switch (event.type) {
            case SDL_CONTROLLERDEVICEADDED:
                open(event.cdevice.which);
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                close(event.cdevice.which, out);
                break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                if (Pad* pad = find(event.cbutton.which);
                    pad && event.cbutton.button < pad_button_count) {
                    pad->buttons.set(event.cbutton.button, event.type == SDL_CONTROLLERBUTTONDOWN);
                    pad->report(out);
                }
                break;
            case SDL_CONTROLLERAXISMOTION:
                if (Pad* pad = find(event.caxis.which)) {
                    if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
                        pad->set_stick(PadButton::dpleft, PadButton::dpright, event.caxis.value);
                    } else if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
                        pad->set_stick(PadButton::dpup, PadButton::dpdown, event.caxis.value);
                    }
                    pad->report(out);
                }
                break;
            default:
                break;  // touchpads and motion sensors play no part in the game
        }
    }
    // The raw joystick events behind the controllers' would only pile up.
    sdl().SDL_FlushEvents(SDL_JOYAXISMOTION, SDL_JOYBATTERYUPDATED);
    return out;
}

}  // namespace kubrano::platform
