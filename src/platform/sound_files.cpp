// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound_files.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace kubrano::platform {

// Turns the state of a path into a message for the player, and separately loads a file's bytes
// into memory. The two functions share no state and neither calls the other, so a caller that
// wants the detailed message runs the check before it reads.
std::string check_regular_file(const std::string& file, const std::string& kind) {
    namespace fs = std::filesystem;
    if (file.empty()) return "No " + kind + " file is named.";
    std::error_code error;
    const fs::file_status status = fs::status(file, error);
    // Tested ahead of `error`, which a missing file may set as well: in the other order the player
    // could get the system's wording instead of this plainer one.
    if (status.type() == fs::file_type::not_found) {
        return "The " + kind + " file \"" + file + "\" does not exist.";
    }
    if (error)
        return "Cannot read the " + kind + " file \"" + file + "\": " + error.message() + ".";
    if (status.type() == fs::file_type::directory) {
        return "\"" + file + "\" is a folder, not a " + kind + " file.";
    }
    if (status.type() != fs::file_type::regular) {
        return "\"" + file + "\" is not a " + kind + " file.";
    }
    return {};
}

std::optional<std::vector<std::uint8_t>> read_whole_file(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                    std::istreambuf_iterator<char>()};
    if (in.bad()) return std::nullopt;
    return bytes;
}

}  // namespace kubrano::platform
