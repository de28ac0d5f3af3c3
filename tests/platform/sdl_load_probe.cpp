// SPDX-License-Identifier: GPL-3.0-or-later
// Loads SDL and SDL_mixer as the game does and says how it went: "loaded", or the reason the
// player would read in the game's notice. The loader reads LD_LIBRARY_PATH when a process
// starts, so each library setup is tried in a process of its own.
#include <cstdio>

#include "platform/sdl_library.h"

int main() {
    if (kubrano::platform::load_sdl()) {
        std::puts("loaded");
        return 0;
    }
    std::puts(kubrano::platform::sdl_load_error().c_str());
    return 3;
}
