// SPDX-License-Identifier: GPL-3.0-or-later
#include "invariants.h"

#include "rules/piece_catalogue.h"

namespace kubrano::tools {

namespace {

using rules::field_cols;
using rules::field_rows;
using rules::floor_row;
using rules::Side;

// Holds a game state against what can be worked out again from its grids, and collects the
// mismatches as lines of text. broken_invariants runs the checks for each side and hands one
// rescan of the column tops to those that need it, so a wrong col_top is never measured against
// itself. The checks share the broken list, only append to it and leave the state alone, so a
// failure in one does not keep the next from running.
std::string side_word(Side side) {
    return side == Side::player ? "player" : "computer";
}

// Bad values stop at the first, so a grid full of them gives one line, but each open wall or floor
// cell gets its own. The loops run to the bounds of the grid, not of the field, to take in the
// border.
void check_grid(Side side, const rules::grid& g, std::vector<std::string>& broken) {
    for (std::uint8_t byte : g.bytes()) {
        if (byte > 1) {
            broken.push_back(side_word(side) + " grid holds the value " + std::to_string(byte));
            break;
        }
    }
    for (int r = 0; r < rules::grid_rows; ++r)
        if (!g.at(rules::wall_col, r))
            broken.push_back(side_word(side) + " wall is open at row " + std::to_string(r));
    for (int c = 0; c < rules::grid_cols; ++c)
        if (!g.at(c, floor_row))
            broken.push_back(side_word(side) + " floor is open at column " + std::to_string(c));
}

// Column tops by a full rescan; the floor counts.
std::array<std::uint8_t, field_cols> rescanned_col_top(const rules::grid& g) {
    std::array<std::uint8_t, field_cols> tops{};
    for (int c = 0; c < field_cols; ++c) {
        // The bound on r ends the scan even where the floor itself is open; an empty column gives
        // floor_row.
        int r = 0;
        while (r < floor_row && !g.at(c, r)) ++r;
        tops[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(r);
    }
    return tops;
}

void check_tops(Side side, const rules::side_rec& s,
                const std::array<std::uint8_t, field_cols>& tops,
                std::vector<std::string>& broken) {
    int topmost = floor_row;
    for (int c = 0; c < field_cols; ++c) {
        const auto i = static_cast<std::size_t>(c);
        if (s.col_top[i] != tops[i])
            broken.push_back(side_word(side) + " col_top[" + std::to_string(c) + "] is " +
                             std::to_string(s.col_top[i]) + ", a rescan gives " +
                             std::to_string(tops[i]));
        if (tops[i] < topmost) topmost = tops[i];
    }
    // Rows count downwards. stack_top may lie above the real top but not below it: with the
    // topmost cell in row 18, a stack_top of 15 passes and 19 is reported.
    if (s.stack_top > floor_row || s.stack_top > topmost)
        broken.push_back(side_word(side) + " stack_top is " + std::to_string(s.stack_top) +
                         ", the topmost settled cell is in row " + std::to_string(topmost));
}

void check_falling_piece(Side side, const rules::side_rec& s, std::vector<std::string>& broken) {
    if (!s.piece_in_play) return;
    // Must come before rules::shape(), which would otherwise be asked for an orientation outside
    // the catalogue.
    if (s.piece >= rules::orientation_count) {
        broken.push_back(side_word(side) + " falling piece has orientation " +
                         std::to_string(s.piece));
        return;
    }
    const rules::piece_shape& shape = rules::shape(s.piece);
    for (int i = 1; i <= shape.width; ++i) {
        for (int j = 1; j <= shape.height; ++j) {
            // The mask counts from 1, and s.col and s.row give the corner of the box: with s.col
            // 4, i = 3 lands in column 6. Only filled cells are tested, so empty ones may hang
            // outside the field. The first cell outside ends the check, which keeps it to one line
            // per piece.
            if (!shape.mask(i, j)) continue;
            const int c = s.col + i - 1;
            const int r = s.row + j - 1;
            if (c < 0 || c >= field_cols || r < 0 || r >= field_rows) {
                broken.push_back(side_word(side) + " falling piece " + std::to_string(s.piece) +
                                 " at column " + std::to_string(s.col) + ", row " +
                                 std::to_string(s.row) + " reaches outside the field");
                return;
            }
        }
    }
}

void check_profile(const rules::side_rec& computer,
                   const std::array<std::uint8_t, field_cols>& tops, bool well_kept,
                   std::vector<std::string>& broken) {
    rules::side_rec expected;
    expected.col_top = tops;
    // Starts from the same well_col, so that a column the recomputation does not write reads alike
    // in both halves of the message.
    expected.well_col = computer.well_col;
    rules::recompute_profile(expected);
    auto profile = [](const rules::side_rec& s) {
        return "well_found=" + std::to_string(s.well_found) +
               " well_col=" + std::to_string(s.well_col) +
               " high_cols=" + std::to_string(s.high_cols);
    };
    bool ok = computer.high_cols == expected.high_cols;
    // With a kept well, its column is not compared at all. The check fails only if high_cols
    // differs, or if the recomputation finds a well and the computer has none.
    if (well_kept) {
        // An attack finds a new well only while none is kept.
        ok = ok && (computer.well_found || !expected.well_found);
    } else {
        // The column counts only when there is a well; without one, two different values of
        // well_col pass.
        ok = ok && computer.well_found == expected.well_found &&
             (!computer.well_found || computer.well_col == expected.well_col);
    }
    if (!ok)
        broken.push_back("computer profile is " + profile(computer) + ", a recomputation gives " +
                         profile(expected) + (well_kept ? " (after an attack)" : ""));
}

}  // namespace

std::vector<std::string> broken_invariants(const rules::GameState& state,
                                           const InvariantInputs& inputs) {
    std::vector<std::string> broken;
    for (Side side : {Side::player, Side::computer}) {
        const rules::side_rec& s = state.side(side);
        check_grid(side, s.cells, broken);
        const auto tops = rescanned_col_top(s.cells);
        check_tops(side, s, tops, broken);
        check_falling_piece(side, s, broken);
        if (side == Side::computer) check_profile(s, tops, inputs.computer_well_kept, broken);
    }
    // The sign is tested before the cast, which would turn -1 into a huge count.
    if (state.attack_count < 0 ||
        static_cast<std::uint64_t>(state.attack_count) != inputs.log_entries)
        broken.push_back("attack_count is " + std::to_string(state.attack_count) +
                         ", the log has " + std::to_string(inputs.log_entries) + " entries");
    return broken;
}

}  // namespace kubrano::tools
