// SPDX-License-Identifier: GPL-3.0-or-later
#include "main/saved_state.h"

namespace kubrano::frontend {

namespace {

using Entry = platform::IniFile::Entry;

// Merges this copy's values with those on disk, one entry at a time. merge_saves() looks up each
// of its own entries in the base and on disk through value_like(), where null means that the entry
// is absent.
const QString* value_like(const std::vector<Entry>& values, const Entry& like) {
    for (const Entry& entry : values) {
        if (entry.section.compare(like.section, Qt::CaseInsensitive) == 0 &&
            entry.key.compare(like.key, Qt::CaseInsensitive) == 0)
            return &entry.value;
    }
    return nullptr;
}

}  // namespace

StoredState merge_saves(const StoredState& base, const std::optional<StoredState>& disk,
                        const StoredState& mine) {
    if (!disk) return mine;
    StoredState merged{merge_winlists(base.winlist, disk->winlist, mine.winlist), {}};
    for (const Entry& own : mine.values) {
        const QString* was = value_like(base.values, own);
        const QString* now = value_like(disk->values, own);
        // An entry missing from the base counts as changed. With base "1" and disk "2", own "1"
        // yields "2", but own "3" stays "3".
        const bool changed_here = was == nullptr || *was != own.value;
        merged.values.push_back(
            Entry{own.section, own.key, changed_here || now == nullptr ? own.value : *now});
    }
    return merged;
}

}  // namespace kubrano::frontend
