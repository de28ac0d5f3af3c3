// SPDX-License-Identifier: GPL-3.0-or-later
#include "play/replay_load.h"

namespace kubrano::play {

ReplayRead load_replay(const std::string& path) {
    const platform::Result<platform::Bytes> bytes =
        platform::read_checked_file(path, replay_file_kind);
    if (!bytes) return {std::nullopt, ReplayProblem::damaged, bytes.message()};
    const platform::Bytes& b = bytes.value();
    // The parser reads the bytes in place, so `bytes` must live until it returns.
    ReplayRead read =
        read_replay(std::string_view(reinterpret_cast<const char*>(b.data()), b.size()));
    if (read.problem != ReplayProblem::none)
        read.message = "The replay \"" + path + "\" cannot be played: " + read.message + ".";
    return read;
}

}  // namespace kubrano::play
