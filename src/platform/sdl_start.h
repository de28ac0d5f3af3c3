// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one place where the program starts a part of SDL. SDL would otherwise install its own
// SIGTERM and SIGINT handlers over the program's (platform/stop_signals.h), and a stop asked for
// in the first moments, or while a message box is open, would be turned into an SDL event that
// nobody reads.

#include <cstdint>

namespace kubrano::platform {

// SDL_InitSubSystem with SDL's signal handlers left out; true when the part started.
bool start_sdl_part(std::uint32_t flags);

}  // namespace kubrano::platform
