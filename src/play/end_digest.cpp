// SPDX-License-Identifier: GPL-3.0-or-later
#include "play/end_digest.h"

#include "rules/field_text.h"

namespace kubrano::play {

namespace {

// A stopped game and an unfinished one both read "none", so their digests differ only if the
// fields, lines or level do.
const char* winner_word(ReplayResult result) {
    switch (result) {
        case ReplayResult::player_won:
            return "player";
        case ReplayResult::computer_won:
            return "computer";
        case ReplayResult::stopped:
        case ReplayResult::unfinished:
            break;
    }
    return "none";
}

}  // namespace

// The text is hashed byte for byte: another word, order or line feed here gives every game a new
// digest.
std::string end_state_text(const rules::GameState& state, ReplayResult result) {
    std::string text;
    for (rules::Side side : {rules::Side::player, rules::Side::computer}) {
        const rules::side_rec& s = state.side(side);
        text += side == rules::Side::player ? "player\n" : "computer\n";
        text += rules::field_text(s.cells);
        text += "lines " + std::to_string(s.lines) + '\n';
    }
    text += "level " + std::to_string(state.level) + '\n';
    text += std::string("winner ") + winner_word(result) + '\n';
    return text;
}

std::uint64_t fnv1a64(std::string_view bytes) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char c : bytes) {
        // Without the cast, a byte above 127 would be sign-extended where char is signed and flip
        // the upper bits of the hash. The multiplication wraps modulo 2^64.
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

}  // namespace kubrano::play
