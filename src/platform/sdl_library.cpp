// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl_library.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>
#include <type_traits>

#include "platform/library_file.h"

namespace kubrano::platform {
namespace {

struct Loaded {
    SdlApi api;
    bool ok = false;
    std::string error;
};

// Filled once, under the once-flag; read freely after, as nothing changes it again.
Loaded& loaded() {
    static Loaded state;
    return state;
}
std::once_flag load_once;
std::atomic<bool> ready{false};

std::string dl_error(const char* what) {
    const char* why = dlerror();
    return std::string(what) + ": " + (why != nullptr ? why : "unknown reason");
}

// The library, kept open for the whole run: the audio thread and the decoders SDL_mixer loads
// live on it. Local, so that none of its names can stand in for another library's.
void* open_library(const char* name, const char* what, std::string& error) {
    // The file the loader would map is looked at first: one cut short would end the program.
    if (const std::string refused = refused_library(name); !refused.empty()) {
        error = std::string("cannot load ") + what + ": " + refused;
        return nullptr;
    }
    void* handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) error = dl_error((std::string("cannot load ") + what).c_str());
    return handle;
}

void load_now(Loaded& state) {
    void* sdl_handle = open_library(sdl_library_name, "SDL", state.error);
    if (sdl_handle == nullptr) return;
    void* mixer_handle = open_library(mixer_library_name, "SDL_mixer", state.error);
    if (mixer_handle == nullptr) return;
    SdlApi api;
    bool complete = true;
    const auto find = [&](void* handle, const char* name, auto& pointer) {
        void* symbol = dlsym(handle, name);
        if (symbol == nullptr) {
            if (complete) state.error = std::string("SDL lacks the function ") + name;
            complete = false;
            return;
        }
        pointer = reinterpret_cast<std::remove_reference_t<decltype(pointer)>>(symbol);
    };
#define KUBRANO_FIND_IN_SDL(name) find(sdl_handle, #name, api.name);
#define KUBRANO_FIND_IN_MIXER(name) find(mixer_handle, #name, api.name);
    KUBRANO_SDL_FUNCTIONS(KUBRANO_FIND_IN_SDL)
    KUBRANO_MIXER_FUNCTIONS(KUBRANO_FIND_IN_MIXER)
#undef KUBRANO_FIND_IN_SDL
#undef KUBRANO_FIND_IN_MIXER
    if (!complete) return;
    state.api = api;
    state.ok = true;
}

}  // namespace

bool load_sdl() {
    std::call_once(load_once, [] {
        load_now(loaded());
        ready = loaded().ok;
    });
    return loaded().ok;
}

bool sdl_loaded() {
    return ready.load();
}

const std::string& sdl_load_error() {
    return loaded().error;
}

const SdlApi& sdl() {
    return loaded().api;
}

}  // namespace kubrano::platform
