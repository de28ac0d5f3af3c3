// SPDX-License-Identifier: GPL-3.0-or-later
#include "play/carried_state.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <map>
#include <type_traits>

#include "base/short_quote.h"
#include "play/game.h"
#include "play/replay_limits.h"
#include "rules/piece_catalogue.h"

namespace kubrano::play {

namespace {

// Each record's fields in the order they are written, with the largest value a game can give
// each number (the least is 0). One visitor both writes and reads them, so that the two
// directions cannot disagree; the reader refuses a number beyond its bound, since the rules
// index tables and count on with these.
constexpr int flag = 1;
// Each attack, each line and each piece needs an input of its own, and a line one of the four
// cells of a piece.
constexpr int most_attacks = static_cast<int>(max_events);
constexpr int most_lines = 4 * static_cast<int>(max_events);

// The names given here are the keys of the text format, and the order of the calls is the order
// the Writer emits. The Reader looks fields up by name, so reordering calls changes new text but
// old text still reads; renaming, adding or removing one makes existing text fail as missing or
// unknown.
template <class Visit>
void visit_game(rules::GameState& s, Visit&& v) {
    v("running", s.game_running, flag);
    v("paused", s.game_paused, flag);
    v("key", s.key_in_progress, flag);
    v("rotation", s.rotation_in_progress, flag);
    v("suspended", s.fall_suspended, flag);
    v("attacks", s.attack_count, most_attacks);
    v("level", s.level, top_level);
    // Raised by 10 at each level and wrapping as its byte does, it can take any value.
    v("threshold", s.level_threshold, 255);
    // 90 at the start, and only ever less.
    v("step", s.interval_step, 90);
}

template <class Visit>
void visit_side(rules::side_rec& s, Visit&& v) {
    using namespace rules;
    // The 0 is a placeholder: both visitors handle a grid without looking at its bound, and
    // parse_grid makes its own checks.
    v("grid", s.cells, 0);
    v("piece", s.piece, orientation_count - 1);
    // The bound is inclusive, so col may equal field_cols, one past the last column index, while
    // well_col below stops at field_cols - 1.
    v("col", s.col, field_cols);
    v("row", s.row, floor_row);
    v("next", s.next_piece, orientation_count - 1);
    v("in_play", s.piece_in_play, flag);
    v("lines", s.lines, most_lines);
    v("tops", s.col_top, floor_row);
    v("stack_top", s.stack_top, floor_row);
    v("topped_out", s.topped_out, flag);
    v("well_found", s.well_found, flag);
    v("well_col", s.well_col, field_cols - 1);
    v("high_cols", s.high_cols, field_cols);
}

template <class Visit>
void visit_plan(computer::computer_plan& p, Visit&& v) {
    using namespace rules;
    v("rank", p.best_rank, computer::no_rank);
    v("columns", p.best_column, field_cols - 1);
    v("orientations", p.best_orientation, orientation_count - 1);
    v("top", p.best_top, floor_row);
    v("full_rows", p.max_full_rows, 4);
    v("opens_hole", p.opens_hole, flag);
    v("started", p.plan_started, flag);
    v("ready", p.plan_ready, flag);
    v("target_column", p.target_column, field_cols - 1);
    v("target_orientation", p.target_orientation, orientation_count - 1);
    // Turns left to the target orientation: three at most.
    v("rotations", p.rotations_left, 3);
}

// Shared by grid_text and parse_grid so that both use the same digits; the letters are lowercase,
// and uppercase ones are refused on reading.
constexpr char hex_digits[] = "0123456789abcdef";

// Packs a row by shifting each cell in from the right, so column 0 ends in the highest of
// field_cols bits. A row filled in its last column alone gives bits = 1 and the text "001". Cells
// must be 0 or 1, since a larger value would spill into its neighbour's bit, and a row must fit
// the 12 bits of three digits.
std::string grid_text(const rules::grid& g) {
    std::string text;
    for (int r = 0; r < rules::field_rows; ++r) {
        unsigned bits = 0;
        for (int c = 0; c < rules::field_cols; ++c) bits = (bits << 1U) | g.at(c, r);
        for (int shift = 8; shift >= 0; shift -= 4) text += hex_digits[(bits >> shift) & 0xFU];
    }
    return text;
}

// Writes "name:value" fields, one space between them.
class Writer {
  public:
    std::string text;

    // The bound is ignored on writing: a value beyond it would still be written, and then refused
    // by the Reader.
    template <class T>
    void operator()(std::string_view name, const T& value, int /*max*/) {
        if (!text.empty()) text += ' ';
        text.append(name).append(":");
        if constexpr (std::is_same_v<T, rules::grid>) {
            text += grid_text(value);
        } else if constexpr (std::is_integral_v<T>) {
            text += std::to_string(+value);
        } else {
            for (std::size_t i = 0; i < value.size(); ++i) {
                if (i) text += ',';
                text += std::to_string(+value[i]);
            }
        }
    }
};

// A decimal number from 0 to `max`.
template <class T>
bool parse_number(std::string_view text, T& out, int max) {
    // Parsed wide so that the range is tested before narrowing: "300" for a byte bounded by 255 is
    // refused here, where a direct cast would have stored 44.
    long long value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // Requires the whole text to be consumed, so "12x" fails on ptr and a number too large for
    // long long fails on ec.
    if (ec != std::errc() || ptr != end || text.empty()) return false;
    if (value < 0 || value > max) return false;
    out = static_cast<T>(value);
    return true;
}

bool parse_grid(std::string_view text, rules::grid& g) {
    if (text.size() != static_cast<std::size_t>(rules::field_rows) * 3) return false;
    // From here a failure leaves the grid partly filled, so the caller must discard it when false
    // is returned.
    g.clear();
    for (int r = 0; r < rules::field_rows; ++r) {
        unsigned bits = 0;
        for (int i = 0; i < 3; ++i) {
            const char ch = text[static_cast<std::size_t>(r * 3 + i)];
            // The length of 16 keeps the array's terminating null out of the search, so a null
            // character in the text is not taken for a digit.
            const char* digit = std::char_traits<char>::find(hex_digits, 16, ch);
            if (!digit) return false;
            bits = (bits << 4U) | static_cast<unsigned>(digit - hex_digits);
        }
        // Three digits hold 12 bits; a bit set above the field's columns has no cell to go to, so
        // the row is refused rather than trimmed.
        if (bits >> rules::field_cols) return false;
        for (int c = 0; c < rules::field_cols; ++c)
            g.set(c, r, static_cast<std::uint8_t>((bits >> (rules::field_cols - 1 - c)) & 1U));
    }
    return true;
}

// Demands exactly N numbers. For N = 3, "1,2" fails at the second number, which should be followed
// by a comma, and "1,2,3,4" fails at the third, which should not. The bound applies to each
// element, and those before a bad one are already stored.
template <class T, std::size_t N>
bool parse_list(std::string_view text, std::array<T, N>& out, int max) {
    for (std::size_t i = 0; i < N; ++i) {
        const std::size_t comma = text.find(',');
        const bool last = i + 1 == N;
        if (last != (comma == std::string_view::npos)) return false;
        // For the last element comma is npos, so substr takes all that remains. An empty element,
        // as in "1,,2", is refused by parse_number.
        if (!parse_number(text.substr(0, comma), out[i], max)) return false;
        if (!last) text.remove_prefix(comma + 1);
    }
    return true;
}

// Reads the fields a visitor asks for from "name:value" text; each exactly once.
class Reader {
  public:
    // Splits the whole record before any field is asked for. The map keeps views into `text`,
    // which must therefore outlive the Reader.
    Reader(std::string_view record, std::string_view text, std::string& error)
        : record_(record), error_(error) {
        while (ok_ && !text.empty()) {
            const std::size_t space = text.find(' ');
            const std::string_view field = text.substr(0, space);
            const std::size_t colon = field.find(':');
            // The first colon ends the name. Two spaces in a row give an empty field, which has no
            // colon and fails here; emplace reports a repeated name by returning false.
            if (colon == std::string_view::npos ||
                !fields_.emplace(field.substr(0, colon), field.substr(colon + 1)).second) {
                fail(base::short_quote(field) + " is not a field, or a repeated one");
            }
            text.remove_prefix(space == std::string_view::npos ? text.size() : space + 1);
        }
    }

    bool ok() const { return ok_; }

    // Once something has failed, the remaining calls of the visitor do nothing, so the fields
    // after it keep the values they had.
    template <class T>
    void operator()(std::string_view name, T& value, int max) {
        if (!ok_) return;
        const auto found = fields_.find(name);
        if (found == fields_.end()) return fail("the field " + std::string(name) + " is missing");
        bool read = false;
        if constexpr (std::is_same_v<T, rules::grid>) {
            read = parse_grid(found->second, value);
        } else if constexpr (std::is_integral_v<T>) {
            read = parse_number(found->second, value, max);
        } else {
            read = parse_list(found->second, value, max);
        }
        if (!read && std::is_same_v<T, rules::grid>)
            fail("the field " + std::string(name) + " is not 22 rows of three hex digits");
        // For a grid this is reached after the message above, but fail keeps the first message, so
        // the range text appears for numbers and lists alone.
        if (!read)
            fail("the field " + std::string(name) + " is out of range 0.." + std::to_string(max));
        // Taking out what was asked for leaves the unknown names behind for finish to find.
        fields_.erase(found);
    }

    // Must run after the visitor has asked for all its fields, since any entry still in the map
    // counts as unknown. Of several, the first in name order is reported.
    void finish() {
        if (ok_ && !fields_.empty())
            fail("the field " + base::short_quote(fields_.begin()->first) + " is not known");
    }

  private:
    // Records the first problem and ignores later ones, prefixed with the record's name. The
    // caller's error string is left untouched while reading succeeds.
    void fail(const std::string& what) {
        if (!ok_) return;
        ok_ = false;
        error_ = std::string(record_) + ": " + what;
    }

    std::string_view record_;
    std::string& error_;
    std::map<std::string_view, std::string_view, std::less<>> fields_;
    bool ok_ = true;
};

// On false the record may hold a mix of new and old values, because fields are stored as they are
// read.
template <class Record, class VisitFn>
bool read_record(std::string_view name, std::string_view text, Record& record, VisitFn visit,
                 std::string& error) {
    Reader reader(name, text, error);
    visit(record, reader);
    reader.finish();
    return reader.ok();
}

template <class Record, class VisitFn>
std::string write_record(const Record& record, VisitFn visit) {
    Record copy = record;  // the visitors take what they visit by reference, for the reader
    Writer writer;
    visit(copy, writer);
    return writer.text;
}

}  // namespace

// The visitors are function templates and cannot be passed as arguments themselves, so generic
// lambdas wrap them. The results fill CarriedText by position: game, player, computer, plan. All
// four are strings, so the compiler would not notice a swap.
CarriedText carried_text(const CarriedState& c) {
    const auto game = [](rules::GameState& s, auto& v) { visit_game(s, v); };
    const auto side = [](rules::side_rec& s, auto& v) { visit_side(s, v); };
    const auto plan = [](computer::computer_plan& p, auto& v) { visit_plan(p, v); };
    return {write_record(c.state, game), write_record(c.state.side(rules::Side::player), side),
            write_record(c.state.side(rules::Side::computer), side), write_record(c.plan, plan)};
}

// Stops at the first record that fails, so `error` describes that one. The state is built in a
// local, and a partly read one never reaches the caller.
std::optional<CarriedState> read_carried_text(const CarriedText& text, std::string& error) {
    const auto game = [](rules::GameState& s, auto& v) { visit_game(s, v); };
    const auto side = [](rules::side_rec& s, auto& v) { visit_side(s, v); };
    const auto plan = [](computer::computer_plan& p, auto& v) { visit_plan(p, v); };
    CarriedState c;
    if (read_record("carry.game", text.game, c.state, game, error) &&
        read_record("carry.player", text.player, c.state.player(), side, error) &&
        read_record("carry.computer", text.computer, c.state.computer(), side, error) &&
        read_record("carry.plan", text.plan, c.plan, plan, error))
        return c;
    return std::nullopt;
}

}  // namespace kubrano::play
