// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl_start.h"

#include "platform/sdl_library.h"

namespace kubrano::platform {

bool start_sdl_part(std::uint32_t flags) {
    // Read when SDL's event part starts, which every part the program uses brings along.
    sdl().SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    return sdl().SDL_InitSubSystem(flags) == 0;
}

}  // namespace kubrano::platform
