// SPDX-License-Identifier: GPL-3.0-or-later
#include "play/replay_events.h"

#include <algorithm>
#include <array>

#include "base/short_quote.h"
#include "play/replay_lines.h"

namespace kubrano::play {

namespace {

// Far beyond any game (about 285,000 years), and exact in a double for whoever reads the file.
constexpr std::uint64_t max_ms = (std::uint64_t{1} << 53U) - 1;
// This comes to 86,400,000, so the largest value a time event may carry is 86,399,999.
constexpr std::uint32_t day_ms = 24U * 60 * 60 * 1000;

// The word of each kind on its event line, and whether a number follows it, with its largest
// value.
struct EventWord {
    InputKind kind;
    std::string_view word;
    bool has_value;
    std::uint32_t max_value;
};

// The rows stand in the order of InputKind's numbers, because word_of indexes the table by kind,
// while read_event_line searches it by word and so needs each word to be unique. The keys row says
// it has no value because item.value is then an index into the replay's key_sets, which is never
// written; the codes themselves are.
constexpr std::array<EventWord, 16> event_words = {{
    {InputKind::start_request, "start", false, 0},
    {InputKind::cancel_request, "cancel", false, 0},
    {InputKind::activation, "activate", false, 0},
    {InputKind::timer1, "t1", false, 0},
    {InputKind::timer2, "t2", false, 0},
    {InputKind::timer3, "t3", false, 0},
    {InputKind::key_down, "key", true, 0xFFFF},
    {InputKind::key_press, "char", true, 0xFF},
    {InputKind::pause_button, "pause", false, 0},
    {InputKind::stop, "stop", false, 0},
    {InputKind::time_of_day, "time", true, day_ms - 1},
    {InputKind::no_block_delay, "delay", true, 1},
    {InputKind::strength, "strength", true, strength_number(computer::Strength::master)},
    {InputKind::key_bindings, "keys", false, 0},  // followed by eight key codes
    {InputKind::message_opened, "message_opened", false, 0},
    {InputKind::message_closed, "message_closed", false, 0},
}};

// Evaluated at compile time by the assertion below, so a row out of place stops the build instead
// of writing one kind's event under another kind's word.
constexpr bool words_in_kind_order() {
    for (std::size_t i = 0; i < event_words.size(); ++i)
        if (static_cast<std::size_t>(event_words[i].kind) != i) return false;
    return true;
}
static_assert(words_in_kind_order(), "word_of finds a kind's word at the kind's number");

const EventWord& word_of(InputKind kind) {
    return event_words[static_cast<std::size_t>(kind)];
}

}  // namespace

// Decimal codes with a comma between them and none at the end, the form parse_keys takes back: the
// codes 1 to 8 give "1,2,3,4,5,6,7,8".
std::string keys_text(const KeyBindings& keys) {
    std::string text;
    for (std::size_t i = 0; i < keys.codes.size(); ++i) {
        if (i) text += ',';
        text += std::to_string(keys.codes[i]);
    }
    return text;
}

// On failure the codes read before the bad one have already been stored in `keys`, so the caller
// must not use it.
bool parse_keys(std::string_view text, KeyBindings& keys) {
    for (std::size_t i = 0; i < keys.codes.size(); ++i) {
        const std::size_t comma = text.find(',');
        const bool last = i + 1 == keys.codes.size();
        // A comma must follow every code but the last. Seven codes fail at the seventh, which has
        // no comma after it, and nine fail at the eighth, which has one.
        if (last != (comma == std::string_view::npos)) return false;
        if (!parse_replay_number(text.substr(0, comma), keys.codes[i], 0xFFFF)) return false;
        if (!last) text.remove_prefix(comma + 1);
    }
    return true;
}

// The line comes without its line end, which replay_text adds. A key_down of 37 at 1500 ms gives
// "1500 key 37".
std::string event_line(const Replay& replay, const ReplayItem& item) {
    const EventWord& w = word_of(item.kind);
    std::string line = std::to_string(item.ms) + ' ' + std::string(w.word);
    if (w.has_value) line += ' ' + std::to_string(item.value);
    if (item.kind == InputKind::key_bindings)
        line += ' ' + keys_text(replay.key_sets.at(item.value));
    return line;
}

std::optional<std::string> read_event_line(std::string_view line, ReplayItem& item,
                                           KeyBindings& keys) {
    const std::size_t space = line.find(' ');
    if (space == std::string_view::npos ||
        !parse_replay_number(line.substr(0, space), item.ms, max_ms))
        return "an event begins with its time in milliseconds";
    line.remove_prefix(space + 1);
    const std::size_t word_end = line.find(' ');
    const std::string_view word = line.substr(0, word_end);
    // A word with nothing after it leaves this empty, and parse_replay_number refuses empty text,
    // so "1500 key" is reported as a missing value.
    const std::string_view value =
        word_end == std::string_view::npos ? std::string_view() : line.substr(word_end + 1);
    const auto w = std::find_if(event_words.begin(), event_words.end(),
                                [word](const EventWord& e) { return e.word == word; });
    if (w == event_words.end()) return base::short_quote(word) + " is not an event";
    item.kind = w->kind;
    // This has to be asked before has_value, which is false for the keys row: the last branch
    // would otherwise refuse the codes as a value not allowed.
    if (item.kind == InputKind::key_bindings) {
        if (!parse_keys(value, keys)) return "expected eight key codes";
    } else if (w->has_value) {
        if (!parse_replay_number(value, item.value, w->max_value))
            return "the value of " + std::string(word) + " is missing or out of range";
    } else if (word_end != std::string_view::npos) {
        return std::string(word) + " takes no value";
    }
    return std::nullopt;
}

}  // namespace kubrano::play
