// SPDX-License-Identifier: GPL-3.0-or-later
#include "play/carried_state.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <map>
#include <type_traits>

#include "play/game.h"
#include "rules/piece_catalogue.h"

namespace kubrano::play {

namespace {

// Each record's fields in the order they are written. One visitor both writes and reads them, so
// that the two directions cannot disagree.
template <class Visit>
void visit_game(rules::GameState& s, Visit&& v) {
    v("running", s.game_running);
    v("paused", s.game_paused);
    v("key", s.key_in_progress);
    v("rotation", s.rotation_in_progress);
    v("suspended", s.fall_suspended);
    v("attacks", s.attack_count);
    v("level", s.level);
    v("threshold", s.level_threshold);
    v("step", s.interval_step);
}

template <class Visit>
void visit_side(rules::side_rec& s, Visit&& v) {
    v("grid", s.cells);
    v("piece", s.piece);
    v("col", s.col);
    v("row", s.row);
    v("next", s.next_piece);
    v("in_play", s.piece_in_play);
    v("lines", s.lines);
    v("tops", s.col_top);
    v("stack_top", s.stack_top);
    v("topped_out", s.topped_out);
    v("well_found", s.well_found);
    v("well_col", s.well_col);
    v("high_cols", s.high_cols);
}

template <class Visit>
void visit_plan(computer::computer_plan& p, Visit&& v) {
    v("rank", p.best_rank);
    v("columns", p.best_column);
    v("orientations", p.best_orientation);
    v("top", p.best_top);
    v("full_rows", p.max_full_rows);
    v("opens_hole", p.opens_hole);
    v("started", p.plan_started);
    v("ready", p.plan_ready);
    v("target_column", p.target_column);
    v("target_orientation", p.target_orientation);
    v("rotations", p.rotations_left);
}

constexpr char hex_digits[] = "0123456789abcdef";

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

    template <class T>
    void operator()(std::string_view name, const T& value) {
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

template <class T>
bool parse_number(std::string_view text, T& out) {
    using Wide = std::conditional_t<std::is_signed_v<T>, long long, unsigned long long>;
    Wide value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || text.empty()) return false;
    if (value < static_cast<Wide>(std::numeric_limits<T>::min()) ||
        value > static_cast<Wide>(std::numeric_limits<T>::max()))
        return false;
    out = static_cast<T>(value);
    return true;
}

bool parse_grid(std::string_view text, rules::grid& g) {
    if (text.size() != static_cast<std::size_t>(rules::field_rows) * 3) return false;
    g.clear();
    for (int r = 0; r < rules::field_rows; ++r) {
        unsigned bits = 0;
        for (int i = 0; i < 3; ++i) {
            const char ch = text[static_cast<std::size_t>(r * 3 + i)];
            const char* digit = std::char_traits<char>::find(hex_digits, 16, ch);
            if (!digit) return false;
            bits = (bits << 4U) | static_cast<unsigned>(digit - hex_digits);
        }
        if (bits >> rules::field_cols) return false;
        for (int c = 0; c < rules::field_cols; ++c)
            g.set(c, r, static_cast<std::uint8_t>((bits >> (rules::field_cols - 1 - c)) & 1U));
    }
    return true;
}

template <class T, std::size_t N>
bool parse_list(std::string_view text, std::array<T, N>& out) {
    for (std::size_t i = 0; i < N; ++i) {
        const std::size_t comma = text.find(',');
        const bool last = i + 1 == N;
        if (last != (comma == std::string_view::npos)) return false;
        if (!parse_number(text.substr(0, comma), out[i])) return false;
        if (!last) text.remove_prefix(comma + 1);
    }
    return true;
}

// Reads the fields a visitor asks for from "name:value" text; each exactly once.
class Reader {
  public:
    Reader(std::string_view record, std::string_view text, std::string& error)
        : record_(record), error_(error) {
        while (ok_ && !text.empty()) {
            const std::size_t space = text.find(' ');
            const std::string_view field = text.substr(0, space);
            const std::size_t colon = field.find(':');
            if (colon == std::string_view::npos ||
                !fields_.emplace(field.substr(0, colon), field.substr(colon + 1)).second) {
                fail("'" + std::string(field.substr(0, 40)) +
                     "' is not a field, or a repeated one");
            }
            text.remove_prefix(space == std::string_view::npos ? text.size() : space + 1);
        }
    }

    bool ok() const { return ok_; }

    template <class T>
    void operator()(std::string_view name, T& value) {
        if (!ok_) return;
        const auto found = fields_.find(name);
        if (found == fields_.end()) return fail("the field " + std::string(name) + " is missing");
        bool read = false;
        if constexpr (std::is_same_v<T, rules::grid>) {
            read = parse_grid(found->second, value);
        } else if constexpr (std::is_integral_v<T>) {
            read = parse_number(found->second, value);
        } else {
            read = parse_list(found->second, value);
        }
        if (!read) fail("the field " + std::string(name) + " has a value out of shape or range");
        fields_.erase(found);
    }

    void finish() {
        if (ok_ && !fields_.empty())
            fail("the field " + std::string(fields_.begin()->first) + " is not known");
    }

  private:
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

template <class T, std::size_t N>
bool all_below(const std::array<T, N>& values, int limit) {
    return std::all_of(values.begin(), values.end(), [limit](T v) { return v < limit; });
}

// Values the rules index tables or loop with: a hand-made file must not take them out of the
// ranges a game can reach.
std::optional<std::string> side_problem(const rules::side_rec& s) {
    using namespace rules;
    if (s.piece >= orientation_count || s.next_piece >= orientation_count)
        return "a piece is out of range";
    if (s.col > field_cols || s.row > floor_row) return "the piece is outside the field";
    if (!all_below(s.col_top, floor_row + 1) || s.stack_top > floor_row)
        return "a column top is below the floor";
    if (s.well_col >= field_cols || s.high_cols > field_cols) return "the profile is out of range";
    if (s.lines < 0) return "the lines are negative";
    return std::nullopt;
}

std::optional<std::string> plan_problem(const computer::computer_plan& p) {
    using namespace rules;
    if (p.best_rank > computer::no_rank || p.best_top > floor_row ||
        !all_below(p.best_column, field_cols) ||
        !all_below(p.best_orientation, orientation_count) || p.target_column >= field_cols ||
        p.target_orientation >= orientation_count)
        return "a value is out of range";
    return std::nullopt;
}

std::optional<std::string> carried_problem(const CarriedState& c) {
    if (c.state.level > top_level) return "carry.game: the level is out of range";
    if (std::optional<std::string> p = side_problem(c.state.side(rules::Side::player)))
        return "carry.player: " + *p;
    if (std::optional<std::string> p = side_problem(c.state.side(rules::Side::computer)))
        return "carry.computer: " + *p;
    if (std::optional<std::string> p = plan_problem(c.plan)) return "carry.plan: " + *p;
    return std::nullopt;
}

}  // namespace

CarriedText carried_text(const CarriedState& c) {
    const auto game = [](rules::GameState& s, auto& v) { visit_game(s, v); };
    const auto side = [](rules::side_rec& s, auto& v) { visit_side(s, v); };
    const auto plan = [](computer::computer_plan& p, auto& v) { visit_plan(p, v); };
    return {write_record(c.state, game), write_record(c.state.side(rules::Side::player), side),
            write_record(c.state.side(rules::Side::computer), side), write_record(c.plan, plan)};
}

std::optional<CarriedState> read_carried_text(const CarriedText& text, std::string& error) {
    const auto game = [](rules::GameState& s, auto& v) { visit_game(s, v); };
    const auto side = [](rules::side_rec& s, auto& v) { visit_side(s, v); };
    const auto plan = [](computer::computer_plan& p, auto& v) { visit_plan(p, v); };
    CarriedState c;
    if (read_record("carry.game", text.game, c.state, game, error) &&
        read_record("carry.player", text.player, c.state.player(), side, error) &&
        read_record("carry.computer", text.computer, c.state.computer(), side, error) &&
        read_record("carry.plan", text.plan, c.plan, plan, error)) {
        const std::optional<std::string> problem = carried_problem(c);
        if (!problem) return c;
        error = *problem;
    }
    return std::nullopt;
}

}  // namespace kubrano::play
