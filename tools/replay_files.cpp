// SPDX-License-Identifier: GPL-3.0-or-later
#include "replay_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "play/replay_file.h"
#include "simulated_window.h"

namespace kubrano::tools {

// Gives a simulated game's replay its file name and header, and puts the finished replay on disk.
// The writer fills a neighbouring .part file, closes it and renames it to the wanted path, so that
// path is not touched until the text is complete. Failures come back as text, and an empty
// optional means success. Numbers are padded to six digits, so names sort in playing order up to
// 999999.
std::string simulated_replay_name(std::uint64_t game_number) {
    char name[40];
    std::snprintf(name, sizeof name, "game-%06llu.replay",
                  static_cast<unsigned long long>(game_number));
    return name;
}

play::ReplayHeader simulated_replay_header(bool swiftfall, computer::Strength strength) {
    play::ReplayHeader header;
    header.program = play::program_version();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char date[32] = "";
    // When the local time cannot be had, the date stays an empty string.
    if (localtime_r(&now, &local)) std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
    header.date = date;
    const SimulatedHost host(swiftfall);
    header.player_name = host.entry_name(rules::Side::player);
    header.computer_name = host.entry_name(rules::Side::computer);
    header.strength = computer::strength_name(strength);
    header.swiftfall = swiftfall;
    return header;
}

std::optional<std::string> write_replay_file(const std::string& path, const play::Replay& replay) {
    const std::string temporary = path + ".part";
    // A write that fails (a full disk, a file size limit) leaves no half-written file behind.
    const auto give_up = [&temporary](const std::string& why) {
        // With an error code, a .part file that was never created raises no exception in place of
        // `why`.
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return why;
    };
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file) return give_up("cannot write \"" + temporary + "\": " + std::strerror(errno));
        file << play::replay_text(replay);
        // Buffered text may fail to reach the disk only here, so the stream is closed before its
        // state is tested.
        file.close();
        if (!file) return give_up("cannot write \"" + temporary + "\"");
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    if (ec) return give_up("cannot write \"" + path + "\": " + ec.message());
    return std::nullopt;
}

}  // namespace kubrano::tools
