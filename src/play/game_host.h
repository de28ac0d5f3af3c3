// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the game reads from the session around it: the switches of the settings, the names of
// the two winlist entries, the sound list and the music player. What a side plays with (a
// person's keys, the computer's strength) belongs to the side's controller.

#include <string>
#include <string_view>

#include "rules/field.h"

namespace kubrano::play {

class GameHost {
  public:
    virtual ~GameHost() = default;

    // "Swiftfall (no block delay)".
    virtual bool no_block_delay() const = 0;
    // The name of the player's or the computer's winlist entry.
    virtual std::string entry_name(rules::Side side) const = 0;

    // Plays only when "Sound effects activated" is ticked and the theme has a sound of that
    // name; never waits.
    virtual void play_sound(std::string_view name) = 0;

    // Every music step is skipped while the MIDI field is empty.
    virtual bool music_chosen() const = 0;
    virtual void rewind_and_play_music() = 0;
    virtual void stop_music() = 0;
};

}  // namespace kubrano::play
