// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A volume as the player chooses it, 0 to 100, and the mixer's level for it.

#include <algorithm>

namespace kubrano::platform {

inline constexpr int min_volume = 0;
inline constexpr int max_volume = 100;
// SDL_mixer's full level (MIX_MAX_VOLUME), kept here so that no header needs SDL's.
inline constexpr int mixer_full_level = 128;

// Full volume is the mixer's full level, at which every sample plays exactly as it stands.
// Below it the level falls with the square of the volume: heard loudness grows with about the
// 0.6th power of the amplitude, so 50 sounds about half as loud as 100 instead of hardly quieter,
// and the low half of the scale is not all one faint murmur. Any volume above 0 stays audible.
constexpr int mixer_level(int volume) {
    const int v = std::clamp(volume, min_volume, max_volume);
    if (v == min_volume) return 0;
    const int level =
        (mixer_full_level * v * v + max_volume * max_volume / 2) / (max_volume * max_volume);
    return std::max(level, 1);
}

static_assert(mixer_level(max_volume) == mixer_full_level);
static_assert(mixer_level(50) == mixer_full_level / 4);

}  // namespace kubrano::platform
