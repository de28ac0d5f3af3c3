// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Two copies of the game on one folder each read kubrano.ini at start and write it at close (a
// player who starts it twice, a logout that closes both). Whatever the order, the copy that saves
// second keeps what the first one wrote: it merges its own changes into the file as it finds it.

#include <optional>
#include <vector>

#include "main/winlist.h"
#include "platform/ini_file.h"

namespace kubrano::frontend {

// What a save writes: the winlist, and every other value by section and key.
struct StoredState {
    Winlist winlist;
    std::vector<platform::IniFile::Entry> values;
};

// `base` is the file as this copy read it at start (or last wrote it), `disk` the file as it is
// now (nothing when it is gone), `mine` what this copy would write. The winlist is the disk's
// with the games this copy recorded since `base` (merge_winlists). Every value this copy changed
// since `base` is its own; any other stays as the disk has it, or is this copy's when the disk
// lacks it. Section and key names match without regard to case, as in the file.
StoredState merge_saves(const StoredState& base, const std::optional<StoredState>& disk,
                        const StoredState& mine);

}  // namespace kubrano::frontend
