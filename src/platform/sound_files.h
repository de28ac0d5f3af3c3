// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Checks shared by the sound list and the music player before they hand a file to SDL, whose own
// messages say little about a missing file or a folder.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kubrano::platform {

// Empty when the file exists and is a regular file; otherwise a message for the player that
// names the file as a `kind` ("sound", "MIDI") file.
std::string check_regular_file(const std::string& file, const std::string& kind);

// The whole file, or nothing when it cannot be read.
std::optional<std::vector<std::uint8_t>> read_whole_file(const std::string& file);

}  // namespace kubrano::platform
