// SPDX-License-Identifier: GPL-3.0-or-later
#include "play/replay_file.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <map>

#include "play/carried_state.h"

#ifndef KUBRANO_VERSION
#error "KUBRANO_VERSION is set by the build"
#endif

namespace kubrano::play {

const char* program_version() {
    return KUBRANO_VERSION;
}

namespace {

constexpr std::string_view magic = "kubrano-replay ";
constexpr std::string_view events_line = "events";
constexpr std::string_view end_line = "end";
constexpr std::string_view digest_prefix = "fnv1a64:";
// Far beyond any game (about 285,000 years), and exact in a double for whoever reads the file.
constexpr std::uint64_t max_ms = (std::uint64_t{1} << 53U) - 1;
constexpr std::uint32_t day_ms = 24U * 60 * 60 * 1000;

// The word of each kind on its event line, and whether a number follows it, with its largest
// value.
struct EventWord {
    InputKind kind;
    std::string_view word;
    bool has_value;
    std::uint32_t max_value;
};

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

constexpr bool words_in_kind_order() {
    for (std::size_t i = 0; i < event_words.size(); ++i)
        if (static_cast<std::size_t>(event_words[i].kind) != i) return false;
    return true;
}
static_assert(words_in_kind_order(), "word_of finds a kind's word at the kind's number");

const EventWord& word_of(InputKind kind) {
    return event_words[static_cast<std::size_t>(kind)];
}

const char* const result_words[] = {"player", "computer", "stopped", "unfinished"};

template <class T>
bool parse_number(std::string_view text, T& out, std::uint64_t max) {
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end || value > max) return false;
    out = static_cast<T>(value);
    return true;
}

std::string keys_text(const KeyBindings& keys) {
    std::string text;
    for (std::size_t i = 0; i < keys.codes.size(); ++i) {
        if (i) text += ',';
        text += std::to_string(keys.codes[i]);
    }
    return text;
}

bool parse_keys(std::string_view text, KeyBindings& keys) {
    for (std::size_t i = 0; i < keys.codes.size(); ++i) {
        const std::size_t comma = text.find(',');
        const bool last = i + 1 == keys.codes.size();
        if (last != (comma == std::string_view::npos)) return false;
        if (!parse_number(text.substr(0, comma), keys.codes[i], 0xFFFF)) return false;
        if (!last) text.remove_prefix(comma + 1);
    }
    return true;
}

// Two numbers, the player's first: "74,80".
template <class T>
std::string pair_text(const ReplaySummary& s, T SideStats::*field) {
    return std::to_string(s.sides[0].*field) + ',' + std::to_string(s.sides[1].*field);
}

template <class T>
bool parse_pair(std::string_view text, ReplaySummary& s, T SideStats::*field) {
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos) return false;
    constexpr std::uint64_t max = static_cast<std::uint64_t>(INT32_MAX);
    return parse_number(text.substr(0, comma), s.sides[0].*field, max) &&
           parse_number(text.substr(comma + 1), s.sides[1].*field, max);
}

// Names and dates keep to one line.
std::string one_line(std::string text) {
    for (char& c : text) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    return text;
}

std::string digest_text(std::uint64_t digest) {
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(digest));
    return std::string(digest_prefix) + hex;
}

std::string item_line(const Replay& replay, const ReplayItem& item) {
    const EventWord& w = word_of(item.kind);
    std::string line = std::to_string(item.ms) + ' ' + std::string(w.word);
    if (w.has_value) line += ' ' + std::to_string(item.value);
    if (item.kind == InputKind::key_bindings)
        line += ' ' + keys_text(replay.key_sets.at(item.value));
    return line;
}

// ---- reading ----

struct Line {
    int number = 0;
    std::string_view text;
};

class Lines {
  public:
    explicit Lines(std::string_view text) : text_(text) {}

    std::optional<Line> next() {
        if (text_.empty()) return std::nullopt;
        const std::size_t end = text_.find('\n');
        std::string_view line = text_.substr(0, end);
        text_.remove_prefix(end == std::string_view::npos ? text_.size() : end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        return Line{++number_, line};
    }

  private:
    std::string_view text_;
    int number_ = 0;
};

class Parser {
  public:
    explicit Parser(std::string_view text) : lines_(text) {}

    ReplayRead run() {
        if (format_line() && header() && events() && summary()) {
            result_.replay = std::move(replay_);
            result_.problem = ReplayProblem::none;
        }
        return std::move(result_);
    }

  private:
    bool fail(ReplayProblem problem, const std::string& message) {
        result_.problem = problem;
        result_.message = message;
        return false;
    }
    bool damaged(int line, const std::string& what) {
        return fail(ReplayProblem::damaged, "line " + std::to_string(line) + ": " + what);
    }
    bool damaged_at_end(const std::string& what) {
        return fail(ReplayProblem::damaged, "the file ends " + what);
    }

    bool format_line() {
        const std::optional<Line> line = lines_.next();
        if (!line || !line->text.starts_with(magic))
            return fail(ReplayProblem::foreign, "this is not a Kubrano replay");
        int version = 0;
        if (!parse_number(line->text.substr(magic.size()), version, 1000000))
            return damaged(1, "the format version is not a number");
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
    bool key_values(std::string_view last, std::map<std::string, std::string, std::less<>>& out) {
        for (std::optional<Line> line = lines_.next(); line; line = lines_.next()) {
            if (!last.empty() && line->text == last) return true;
            if (last.empty() && line->text.empty()) continue;
            const std::size_t eq = line->text.find('=');
            if (eq == std::string_view::npos || eq == 0)
                return damaged(line->number, "expected key=value");
            if (!out.emplace(line->text.substr(0, eq), line->text.substr(eq + 1)).second)
                return damaged(line->number,
                               "the key " + std::string(line->text.substr(0, eq)) + " comes twice");
        }
        return last.empty() || damaged_at_end("before its \"" + std::string(last) + "\" line");
    }

    const std::string* required(const std::map<std::string, std::string, std::less<>>& values,
                                std::string_view key) {
        const auto found = values.find(key);
        if (found != values.end()) return &found->second;
        fail(ReplayProblem::damaged, "the key " + std::string(key) + " is missing");
        return nullptr;
    }

    bool header() {
        std::map<std::string, std::string, std::less<>> v;
        if (!key_values(events_line, v)) return false;
        ReplayHeader& h = replay_.header;
        std::string* fields[] = {&h.program, &h.date, &h.player_name, &h.computer_name,
                                 &h.strength};
        const char* names[] = {"program", "date", "player", "computer", "strength"};
        for (std::size_t i = 0; i < std::size(fields); ++i) {
            const std::string* value = required(v, names[i]);
            if (!value) return false;
            *fields[i] = *value;
        }
        // Only a computer this program plays can play the replay again.
        if (!computer::parse_strength(h.strength))
            return fail(ReplayProblem::damaged,
                        "the computer's strength \"" + h.strength + "\" is not known here");
        const std::string* swiftfall = required(v, "swiftfall");
        if (!swiftfall || !parse_number(*swiftfall, h.swiftfall, 1))
            return swiftfall && fail(ReplayProblem::damaged, "swiftfall is not 0 or 1");
        const std::string* keys = required(v, "keys");
        if (!keys || !parse_keys(*keys, h.keys))
            return keys && fail(ReplayProblem::damaged, "keys are not eight key codes");
        return carried(v);
    }

    bool carried(const std::map<std::string, std::string, std::less<>>& v) {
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
        int open_messages = 0;
        for (std::optional<Line> line = lines_.next(); line; line = lines_.next()) {
            if (line->text == end_line) {
                if (open_messages > 0)
                    return damaged(line->number, "a message is still open at the end");
                return true;
            }
            if (!event(*line, open_messages)) return false;
        }
        return damaged_at_end("before its \"end\" line");
    }

    bool event(const Line& line, int& open_messages) {
        std::string_view rest = line.text;
        const std::size_t space = rest.find(' ');
        ReplayItem item;
        if (space == std::string_view::npos ||
            !parse_number(rest.substr(0, space), item.ms, max_ms))
            return damaged(line.number, "an event begins with its time in milliseconds");
        if (!replay_.items.empty() && item.ms < replay_.items.back().ms)
            return damaged(line.number, "the time goes back");
        rest.remove_prefix(space + 1);
        const std::size_t word_end = rest.find(' ');
        const std::string_view word = rest.substr(0, word_end);
        const std::string_view value =
            word_end == std::string_view::npos ? std::string_view() : rest.substr(word_end + 1);
        const auto w = std::find_if(event_words.begin(), event_words.end(),
                                    [word](const EventWord& e) { return e.word == word; });
        if (w == event_words.end())
            return damaged(line.number,
                           "\"" + std::string(word.substr(0, 40)) + "\" is not an event");
        item.kind = w->kind;
        if (item.kind == InputKind::key_bindings) {
            KeyBindings keys;
            if (!parse_keys(value, keys)) return damaged(line.number, "expected eight key codes");
            item.value = static_cast<std::uint32_t>(replay_.key_sets.size());
            replay_.key_sets.push_back(keys);
        } else if (w->has_value) {
            if (!parse_number(value, item.value, w->max_value))
                return damaged(line.number,
                               "the value of " + std::string(word) + " is missing or out of range");
        } else if (word_end != std::string_view::npos) {
            return damaged(line.number, std::string(word) + " takes no value");
        }
        if (item.kind == InputKind::message_opened) ++open_messages;
        if (item.kind == InputKind::message_closed && --open_messages < 0)
            return damaged(line.number, "a message closes that was not open");
        replay_.items.push_back(item);
        return true;
    }

    bool summary() {
        std::map<std::string, std::string, std::less<>> v;
        if (!key_values({}, v)) return false;
        ReplaySummary& s = replay_.summary;
        const std::string* result = required(v, "result");
        if (!result) return false;
        const auto word = std::find(std::begin(result_words), std::end(result_words), *result);
        if (word == std::end(result_words))
            return fail(ReplayProblem::damaged, "the result \"" + *result + "\" is not known");
        s.result = static_cast<ReplayResult>(word - std::begin(result_words));
        const std::string* duration = required(v, "duration_ms");
        if (!duration || !parse_number(*duration, s.duration_ms, max_ms))
            return duration && fail(ReplayProblem::damaged, "duration_ms is not a number");
        return pairs(v) && digest(v);
    }

    bool pairs(const std::map<std::string, std::string, std::less<>>& v) {
        ReplaySummary& s = replay_.summary;
        const std::string* text = nullptr;
        const auto pair = [&](const char* key, auto field) {
            text = required(v, key);
            if (text && parse_pair(*text, s, field)) return true;
            return text && fail(ReplayProblem::damaged, std::string(key) + " are not two numbers");
        };
        return pair("pieces", &SideStats::pieces) && pair("lines", &SideStats::lines) &&
               pair("attacks", &SideStats::attacks_sent) &&
               pair("attack_rows", &SideStats::attack_rows_sent);
    }

    bool digest(const std::map<std::string, std::string, std::less<>>& v) {
        const std::string* text = required(v, "digest");
        if (!text) return false;
        const std::string_view hex =
            std::string_view(*text).substr(std::min(text->size(), digest_prefix.size()));
        const char* end = hex.data() + hex.size();
        const auto [ptr, ec] = std::from_chars(hex.data(), end, replay_.summary.digest, 16);
        if (!text->starts_with(digest_prefix) || hex.size() != 16 || ec != std::errc() ||
            ptr != end)
            return fail(ReplayProblem::damaged, "the digest is not fnv1a64: and 16 hex digits");
        return true;
    }

    Lines lines_;
    Replay replay_;
    ReplayRead result_;
};

}  // namespace

const char* result_word(ReplayResult result) {
    return result_words[static_cast<std::size_t>(result)];
}

std::string replay_text(const Replay& replay) {
    const ReplayHeader& h = replay.header;
    const CarriedText carried = carried_text(h.carried);
    std::string text = std::string(magic) + std::to_string(replay_format) + '\n';
    text += "program=" + one_line(h.program) + '\n';
    text += "date=" + one_line(h.date) + '\n';
    text += "player=" + one_line(h.player_name) + '\n';
    text += "computer=" + one_line(h.computer_name) + '\n';
    text += "strength=" + one_line(h.strength) + '\n';
    text += std::string("swiftfall=") + (h.swiftfall ? "1" : "0") + '\n';
    text += "keys=" + keys_text(h.keys) + '\n';
    text += "carry.game=" + carried.game + '\n';
    text += "carry.player=" + carried.player + '\n';
    text += "carry.computer=" + carried.computer + '\n';
    text += "carry.plan=" + carried.plan + '\n';
    text += std::string(events_line) + '\n';
    for (const ReplayItem& item : replay.items) text += item_line(replay, item) + '\n';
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

ReplayRead read_replay(std::string_view text) {
    return Parser(text).run();
}

}  // namespace kubrano::play
