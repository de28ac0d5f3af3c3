// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How long a standard MIDI file plays, read from its tempo map. The synthesiser reports the end
// of a tune only seconds after its last note has faded, so the music player uses this length to
// end each pass on the beat and keep a looping tune free of a silent gap.

#include <cstdint>
#include <span>
#include <string>

namespace kubrano::platform {

struct MidiLength {
    bool ok = false;
    // Milliseconds from the start to the last event of any track (normally an End of Track
    // placed at the end of the final bar).
    double milliseconds = 0.0;
    // Why the bytes are not a standard MIDI file; empty when ok.
    std::string error;
};

MidiLength midi_length(std::span<const std::uint8_t> bytes);

}  // namespace kubrano::platform
