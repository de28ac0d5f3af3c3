// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the sound library reads a rendered tune through: the head from the bytes that were
// checked, the samples from the open file, and nothing past the size that was checked. Another
// program that rewrites, grows or cuts the file once it has been checked thus shows the library
// nothing that was not checked: at worst other samples, or an end that comes early.

#include <SDL_rwops.h>

#include "platform/wave_format.h"

namespace kubrano::platform {

// The source owns the file; the sound library closes it, or SDL_RWclose() does.
SDL_RWops* rendered_tune_source(RenderedTuneFile checked);

}  // namespace kubrano::platform
