// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How long a standard MIDI file plays, read from its tempo map. The synthesiser reports the end
// of a tune only seconds after its last note has faded, so the music player uses this length to
// end each pass on the beat and keep a looping tune free of a silent gap.

#include <cstdint>
#include <span>
#include <string>

#include "platform/checked_file.h"
#include "platform/result.h"

namespace kubrano::platform {

// Milliseconds from the start to the last event of any track (normally an End of Track placed at
// the end of the final bar), or the reason why the bytes are not a standard MIDI file.
Result<double> midi_length(std::span<const std::uint8_t> bytes);

// A standard MIDI file read whole and measured, ready for the synthesiser.
struct MidiTune {
    Bytes bytes;
    double milliseconds = 0.0;
};

// Reads the file through the shared check and refuses, with a message for the player, what is no
// standard MIDI file or holds no music. Nothing is synthesised: the fuzz target and the music
// player share this step.
Result<MidiTune> read_midi_file(const std::string& file);

}  // namespace kubrano::platform
