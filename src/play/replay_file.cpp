// SPDX-License-Identifier: GPL-3.0-or-later
#include "play/replay_file.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <map>

#include "base/short_quote.h"
#include "play/carried_state.h"
#include "play/replay_events.h"
#include "play/replay_lines.h"

#ifndef KUBRANO_VERSION
#error "KUBRANO_VERSION is set by the build"
#endif

namespace kubrano::play {

const char* program_version() {
    return KUBRANO_VERSION;
}

namespace {

// The space belongs to it, so that what follows on the line is the format number alone.
constexpr std::string_view magic = "kubrano-replay ";
constexpr std::string_view events_line = "events";
constexpr std::string_view end_line = "end";
constexpr std::string_view digest_prefix = "fnv1a64:";
// Far beyond any game (about 285,000 years), and exact in a double for whoever reads the file.
constexpr std::uint64_t max_ms = (std::uint64_t{1} << 53U) - 1;

// Indexed by ReplayResult's number when writing, and the position found is cast back to
// ReplayResult when reading, so the order here must stay that of the enum.
const char* const result_words[] = {"player", "computer", "stopped", "unfinished"};

// Two numbers, the player's first: "74,80".
template <class T>
std::string pair_text(const ReplaySummary& s, T SideStats::*field) {
    return std::to_string(s.sides[0].*field) + ',' + std::to_string(s.sides[1].*field);
}

// Splits at the first comma only, so "1,2,3" fails because "2,3" is not a number. The first side
// may already be set when the second one fails.
template <class T>
bool parse_pair(std::string_view text, ReplaySummary& s, T SideStats::*field) {
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos) return false;
    // parse_replay_number compares with this before it casts to T, so nothing above 2,147,483,647
    // reaches a field.
    constexpr std::uint64_t max = static_cast<std::uint64_t>(INT32_MAX);
    return parse_replay_number(text.substr(0, comma), s.sides[0].*field, max) &&
           parse_replay_number(text.substr(comma + 1), s.sides[1].*field, max);
}

// Names and dates keep to one line, and to the length the reader takes.
std::string text_field(const std::string& text) {
    std::string field(utf8_prefix(text, max_text_chars));
    for (char& c : field) {
        // A line break inside a value would start a new line, which the reader would take for
        // another key=value line or refuse. One character replaces one, so the length cut above
        // still holds.
        if (c == '\n' || c == '\r') c = ' ';
    }
    return field;
}

std::string digest_text(std::uint64_t digest) {
    // Sixteen hex digits and the closing null.
    char hex[17];
    // The leading zeros matter, as the reader takes exactly 16 digits: 0x2a is written
    // fnv1a64:000000000000002a.
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(digest));
    return std::string(digest_prefix) + hex;
}

// ---- reading ----

using KeyValues = std::map<std::string, std::string, std::less<>>;

// Takes the text in one pass: each part goes on at the line where the part before it stopped, so
// the order of the calls in run() is the order of the file. A method that returns false has
// already stored the problem and its message through fail(), and its caller only passes the false
// on.
class Parser {
  public:
    explicit Parser(std::string_view text) : lines_(text) {}

    // The first part that fails ends the chain, and the half-filled replay_ is then not handed
    // out. Both members are moved from, so a Parser serves for one run.
    ReplayRead run() {
        if (format_line() && header() && events() && summary()) {
            result_.replay = std::move(replay_);
            result_.problem = ReplayProblem::none;
        }
        return std::move(result_);
    }

  private:
    // Returns false in every case, so that a check can store its message and leave in one
    // statement. A second call replaces the first message, which is why callers avoid calling it
    // after a failure already reported.
    bool fail(ReplayProblem problem, const std::string& message) {
        result_.problem = problem;
        result_.message = message;
        return false;
    }
    // next_line() gives nullopt both at the end of the file and at a line too long; only this
    // tells the two apart.
    bool failed() const { return result_.problem != ReplayProblem::none; }
    bool damaged(int line, const std::string& what) {
        return fail(ReplayProblem::damaged, "line " + std::to_string(line) + ": " + what);
    }
    // For a file cut short, where there is no line to name.
    bool damaged_at_end(const std::string& what) {
        return fail(ReplayProblem::damaged, "the file ends " + what);
    }

    // The next line; nullopt at the end of the file, and at a line too long, which fails the
    // read there.
    std::optional<ReplayLine> next_line() {
        std::optional<ReplayLine> line = lines_.next();
        if (line && line->too_long) {
            damaged(line->number,
                    "the line is longer than " + std::to_string(max_line_bytes) + " bytes");
            return std::nullopt;
        }
        return line;
    }

    bool format_line() {
        const std::optional<ReplayLine> line = next_line();
        // A first line that is too long has been reported as damaged by now; without this the next
        // check would replace that with "not a Kubrano replay".
        if (failed()) return false;
        // An empty file gives no line at all and ends here too, as foreign.
        if (!line || !line->text.starts_with(magic))
            return fail(ReplayProblem::foreign, "this is not a Kubrano replay");
        int version = 0;
        if (!parse_replay_number(line->text.substr(magic.size()), version, 1000000))
            return damaged(1, "the format version is not a number");
        // Older formats are refused as well as newer ones.
        if (version != replay_format)
            return fail(ReplayProblem::unknown_version,
                        "this replay is in format " + std::to_string(version) +
                            ", and this version of Kubrano plays format " +
                            std::to_string(replay_format) + " only");
        return true;
    }

    // key=value lines up to the line `last`, or to the end of the file when `last` is empty
    // (blank lines allowed there). Keys this program does not know are passed over: a later
    // version may add some without changing how the game plays.
    bool key_values(std::string_view last, KeyValues& out) {
        // Counts blank lines and keys passed over too, so that neither can make the block endless.
        int count = 0;
        for (std::optional<ReplayLine> line = next_line(); line; line = next_line()) {
            // Tested before the count, so 64 lines followed by the closing line are accepted, and
            // a 65th line in its place is refused.
            if (!last.empty() && line->text == last) return true;
            if (++count > max_key_value_lines)
                return damaged(line->number, "more than " + std::to_string(max_key_value_lines) +
                                                 " key=value lines");
            if (last.empty() && line->text.empty()) continue;
            const std::size_t eq = line->text.find('=');
            // An empty key is refused, but an empty value is not: "player=" gives an empty name.
            // Only the first '=' splits the line, so a name may hold more of them.
            if (eq == std::string_view::npos || eq == 0)
                return damaged(line->number, "expected key=value");
            // emplace leaves an existing entry as it was and says so in `second`. Keys this
            // program does not know are held to this as well.
            if (!out.emplace(line->text.substr(0, eq), line->text.substr(eq + 1)).second)
                return damaged(
                    line->number,
                    "the key " + base::short_quote(line->text.substr(0, eq)) + " comes twice");
        }
        // The loop also ends at a line too long, whose message must stay.
        if (failed()) return false;
        // Without a closing line to wait for, the end of the file is the proper end of the block.
        return last.empty() || damaged_at_end("before its \"" + std::string(last) + "\" line");
    }

    // The pointer leads into `values` and is good only as long as that map. On null the failure
    // has been stored, so callers write "value && fail(...)": a missing key gives false without
    // its message being replaced.
    const std::string* required(const KeyValues& values, std::string_view key) {
        const auto found = values.find(key);
        if (found != values.end()) return &found->second;
        fail(ReplayProblem::damaged, "the key " + std::string(key) + " is missing");
        return nullptr;
    }

    bool header() {
        KeyValues v;
        if (!key_values(events_line, v)) return false;
        ReplayHeader& h = replay_.header;
        // Paired by position with the names below, so both arrays must change together.
        std::string* fields[] = {&h.program, &h.date, &h.player_name, &h.computer_name};
        const char* names[] = {"program", "date", "player", "computer"};
        for (std::size_t i = 0; i < std::size(fields); ++i) {
            const std::string* value = required(v, names[i]);
            if (!value) return false;
            // Counts characters, as text_field does when it cuts: a name of 40 four-byte
            // characters passes with its 160 bytes.
            if (utf8_chars(*value) > max_text_chars)
                return fail(ReplayProblem::damaged, std::string(names[i]) + " is longer than " +
                                                        std::to_string(max_text_chars) +
                                                        " characters");
            *fields[i] = *value;
        }
        // Only a computer this program plays can play the replay again.
        const std::string* strength = required(v, "strength");
        if (!strength) return false;
        if (!computer::parse_strength(*strength))
            return fail(
                ReplayProblem::damaged,
                "the computer's strength " + base::short_quote(*strength) + " is not known here");
        // Kept as the text of the file; the parse above only proves that the name is known.
        h.strength = *strength;
        const std::string* swiftfall = required(v, "swiftfall");
        if (!swiftfall || !parse_replay_number(*swiftfall, h.swiftfall, 1))
            return swiftfall && fail(ReplayProblem::damaged, "swiftfall is not 0 or 1");
        const std::string* keys = required(v, "keys");
        if (!keys || !parse_keys(*keys, h.keys))
            return keys && fail(ReplayProblem::damaged, "keys are not eight key codes");
        return carried(v);
    }

    // Collects the four records as text and leaves their meaning to read_carried_text, whose own
    // error becomes the message. As in header(), the two arrays are paired by position.
    bool carried(const KeyValues& v) {
        CarriedText text;
        std::string* parts[] = {&text.game, &text.player, &text.computer, &text.plan};
        const char* keys[] = {"carry.game", "carry.player", "carry.computer", "carry.plan"};
        for (std::size_t i = 0; i < std::size(parts); ++i) {
            const std::string* value = required(v, keys[i]);
            if (!value) return false;
            *parts[i] = *value;
        }
        std::string error;
        std::optional<CarriedState> state = read_carried_text(text, error);
        if (!state) return fail(ReplayProblem::damaged, error);
        replay_.header.carried = *state;
        return true;
    }

    bool events() {
        // Messages may open inside one another, so this is a depth and not a flag. It has to be
        // back at 0 on the "end" line.
        int open_messages = 0;
        for (std::optional<ReplayLine> line = next_line(); line; line = next_line()) {
            if (line->text == end_line) {
                if (open_messages > 0)
                    return damaged(line->number, "a message is still open at the end");
                return true;
            }
            if (!event(*line, open_messages)) return false;
        }
        // As in key_values(), a line too long has its message already, and only a file that really
        // stops early gets the one below.
        if (failed()) return false;
        return damaged_at_end("before its \"end\" line");
    }

    bool event(const ReplayLine& line, int& open_messages) {
        // Asked before the line is parsed, so a replay of exactly max_events events is accepted if
        // "end" comes next.
        if (replay_.items.size() >= max_events)
            return damaged(line.number, "more than " + std::to_string(max_events) + " events");
        ReplayItem item;
        KeyBindings keys;
        if (std::optional<std::string> problem = read_event_line(line.text, item, keys))
            return damaged(line.number, *problem);
        // Equal times are allowed, and the order of the lines then decides. The player relies on
        // times that never fall.
        if (!replay_.items.empty() && item.ms < replay_.items.back().ms)
            return damaged(line.number, "the time goes back");
        // The length of the current run of equal times: events at 5, 5, 5 and 8 ms give 1, 2, 3
        // and 1. It compares with the last stored item, so it must come before the push_back
        // below.
        events_at_ms_ =
            !replay_.items.empty() && item.ms == replay_.items.back().ms ? events_at_ms_ + 1 : 1;
        if (events_at_ms_ > max_events_at_one_ms)
            return damaged(line.number, "more than " + std::to_string(max_events_at_one_ms) +
                                            " events at one millisecond");
        if (item.kind == InputKind::key_bindings) {
            // The size before the push is the index the new set will have, 0 for the first keys
            // event. event_line and ReplayPlayer::key_bindings look the set up by it.
            item.value = static_cast<std::uint32_t>(replay_.key_sets.size());
            replay_.key_sets.push_back(keys);
        }
        if (item.kind == InputKind::message_opened) ++open_messages;
        // The count goes down only for a closing event, since && skips the decrement otherwise.
        // Below zero, the event closes a message that never opened.
        if (item.kind == InputKind::message_closed && --open_messages < 0)
            return damaged(line.number, "a message closes that was not open");
        replay_.items.push_back(item);
        return true;
    }

    bool summary() {
        KeyValues v;
        // With no closing line given, this reads to the end of the file, blank lines included.
        if (!key_values({}, v)) return false;
        ReplaySummary& s = replay_.summary;
        const std::string* result = required(v, "result");
        if (!result) return false;
        const auto word = std::find(std::begin(result_words), std::end(result_words), *result);
        if (word == std::end(result_words))
            return fail(ReplayProblem::damaged,
                        "the result " + base::short_quote(*result) + " is not known");
        // The word's position is the result's number: "stopped" is at 2.
        s.result = static_cast<ReplayResult>(word - std::begin(result_words));
        const std::string* duration = required(v, "duration_ms");
        if (!duration || !parse_replay_number(*duration, s.duration_ms, max_ms))
            return duration && fail(ReplayProblem::damaged, "duration_ms is not a number");
        return pairs(v) && digest(v);
    }

    bool pairs(const KeyValues& v) {
        ReplaySummary& s = replay_.summary;
        // Stands outside the lambda only to hold the last value looked up; null after a missing
        // key, so that the message from required() is kept.
        const std::string* text = nullptr;
        const auto pair = [&](const char* key, auto field) {
            text = required(v, key);
            if (text && parse_pair(*text, s, field)) return true;
            return text && fail(ReplayProblem::damaged, std::string(key) + " are not two numbers");
        };
        // The chain stops at the first pair that fails, so the message names that one.
        return pair("pieces", &SideStats::pieces) && pair("lines", &SideStats::lines) &&
               pair("attacks", &SideStats::attacks_sent) &&
               pair("attack_rows", &SideStats::attack_rows_sent);
    }

    // The prefix is cut off first and checked only afterwards, together with the digits.
    bool digest(const KeyValues& v) {
        const std::string* text = required(v, "digest");
        if (!text) return false;
        // substr throws when its start lies beyond the end, so the start is held to the text's
        // length: "abc" begins at 3 instead of 8 and leaves no digits.
        const std::string_view hex =
            std::string_view(*text).substr(std::min(text->size(), digest_prefix.size()));
        const char* end = hex.data() + hex.size();
        const auto [ptr, ec] = std::from_chars(hex.data(), end, replay_.summary.digest, 16);
        // from_chars alone would accept fewer digits, or stop at the first character that is not
        // one, so the length and the end are checked as well. Sixteen hex digits are 64 bits, so a
        // value of this length cannot overflow.
        if (!text->starts_with(digest_prefix) || hex.size() != 16 || ec != std::errc() ||
            ptr != end)
            return fail(ReplayProblem::damaged, "the digest is not fnv1a64: and 16 hex digits");
        return true;
    }

    // Holds a view of the caller's text, which must stay alive until run() returns.
    ReplayLines lines_;
    Replay replay_;
    ReplayRead result_;
    // How many events share the time of the last item, that item counted.
    std::size_t events_at_ms_ = 0;
};

}  // namespace

const char* result_word(ReplayResult result) {
    return result_words[static_cast<std::size_t>(result)];
}

// The format line must come first, and "events" and "end" must stand between the three blocks.
// Within a block the reader looks keys up by name, so their order is free there. What is written
// for a key here must satisfy the check the Parser makes for it.
std::string replay_text(const Replay& replay) {
    const ReplayHeader& h = replay.header;
    const CarriedText carried = carried_text(h.carried);
    std::string text = std::string(magic) + std::to_string(replay_format) + '\n';
    text += "program=" + text_field(h.program) + '\n';
    text += "date=" + text_field(h.date) + '\n';
    text += "player=" + text_field(h.player_name) + '\n';
    text += "computer=" + text_field(h.computer_name) + '\n';
    text += "strength=" + text_field(h.strength) + '\n';
    text += std::string("swiftfall=") + (h.swiftfall ? "1" : "0") + '\n';
    text += "keys=" + keys_text(h.keys) + '\n';
    text += "carry.game=" + carried.game + '\n';
    text += "carry.player=" + carried.player + '\n';
    text += "carry.computer=" + carried.computer + '\n';
    text += "carry.plan=" + carried.plan + '\n';
    text += std::string(events_line) + '\n';
    // event_line looks up the key codes of a keys event in the replay, so each such item's value
    // must be a valid index into key_sets.
    for (const ReplayItem& item : replay.items) text += event_line(replay, item) + '\n';
    text += std::string(end_line) + '\n';
    const ReplaySummary& s = replay.summary;
    text += std::string("result=") + result_word(s.result) + '\n';
    text += "duration_ms=" + std::to_string(s.duration_ms) + '\n';
    text += "pieces=" + pair_text(s, &SideStats::pieces) + '\n';
    text += "lines=" + pair_text(s, &SideStats::lines) + '\n';
    text += "attacks=" + pair_text(s, &SideStats::attacks_sent) + '\n';
    text += "attack_rows=" + pair_text(s, &SideStats::attack_rows_sent) + '\n';
    text += "digest=" + digest_text(s.digest) + '\n';
    return text;
}

// Each call gets a Parser of its own, as one can run only once.
ReplayRead read_replay(std::string_view text) {
    return Parser(text).run();
}

}  // namespace kubrano::play
