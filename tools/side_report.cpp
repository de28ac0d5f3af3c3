// SPDX-License-Identifier: GPL-3.0-or-later
#include "side_report.h"

#include <ostream>

#include "rules/field_text.h"

namespace kubrano::tools {

namespace {

// Writes both sides of a game as plain text, the player first. The counters the sides share come
// from one helper that leaves its line open, so the computer's line can carry three more values
// before it ends. Byte-sized counters go through int so that they print as numbers, not
// characters.
void write_header(const char* name, const rules::side_rec& s, std::ostream& out) {
    out << name << " lines=" << s.lines << " stack_top=" << int{s.stack_top}
        << " topped_out=" << int{s.topped_out} << " row=" << int{s.row};
}

void write_col_top(const rules::side_rec& s, std::ostream& out) {
    for (int c = 0; c < rules::field_cols; ++c)
        out << (c ? "," : "") << int{s.col_top[static_cast<std::size_t>(c)]};
}

}  // namespace

void write_sides(const rules::GameState& state, std::ostream& out) {
    const rules::side_rec& player = state.side(rules::Side::player);
    const rules::side_rec& computer = state.side(rules::Side::computer);
    write_header("player", player, out);
    // No newline is written after the field, so field_text has to end its last line itself.
    out << '\n' << rules::field_text(player.cells);
    write_header("computer", computer, out);
    out << " well_found=" << int{computer.well_found} << " well_col=" << int{computer.well_col}
        << " high_cols=" << int{computer.high_cols} << '\n'
        << rules::field_text(computer.cells);
    out << "col_top player=";
    write_col_top(player, out);
    out << " computer=";
    write_col_top(computer, out);
    out << '\n';
}

}  // namespace kubrano::tools
