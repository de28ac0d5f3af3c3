// SPDX-License-Identifier: GPL-3.0-or-later
#include "locking.h"

#include <algorithm>
#include <array>

#include "attacks.h"
#include "end_of_game.h"
#include "piece_catalogue.h"

namespace kubrano::rules {

namespace {

PiecePlace falling_piece(const side_rec& s) {
    return PiecePlace{s.piece, s.col, s.row};
}

void write_piece(side_rec& s) {
    const piece_shape& p = shape(s.piece);
    for (int i = 1; i <= p.width; ++i)
        for (int j = 1; j <= p.height; ++j)
            if (p.mask(i, j)) s.cells.set(s.col + i - 1, s.row + j - 1, 1);
}

void raise_column_tops(side_rec& s) {
    const piece_shape& p = shape(s.piece);
    for (int i = 1; i <= p.width; ++i) {
        const int c = s.col + i - 1;
        if (c < 0 || c >= field_cols) continue;
        const int top = s.row + highest_cell_row(s.piece, i) - 1;
        auto& col_top = s.col_top[static_cast<std::size_t>(c)];
        if (top < col_top) col_top = static_cast<std::uint8_t>(top);
    }
}

void paint_piece_into_layer(Side side, const side_rec& s, GameScreen& out) {
    const piece_shape& p = shape(s.piece);
    for (int i = 1; i <= p.width; ++i)
        for (int j = 1; j <= p.height; ++j)
            if (p.mask(i, j)) out.paint_layer_cell(side, s.col + i - 1, s.row + j - 1, p.tile);
}

struct FullRows {
    int count = 0;
    std::array<int, 3> rows{};  // the fourth full row is never needed
};

// Only the rows under the piece's box can be full: every full row is removed at once, and rows
// added by attacks always keep a hole.
FullRows count_full_rows(Side side, side_rec& s, GameScreen& out) {
    FullRows full;
    const int last = std::min(s.row + height(s.piece) - 1, field_rows - 1);
    for (int r = s.row; r <= last; ++r) {
        if (!s.cells.row_full(r)) continue;
        ++s.lines;
        out.set_lines(side, s.lines);
        if (full.count < 3) full.rows[static_cast<std::size_t>(full.count)] = r;
        ++full.count;
    }
    return full;
}

// Rows that are not adjacent are removed one at a time from the top down; the last removal
// carries the total so that a split clear attacks like an adjacent one.
void remove_full_rows(GameState& state, Side side, const FullRows& full, RulesContext& ctx) {
    const auto [first, second, third] = full.rows;
    switch (full.count) {
        case 4:
            clear_rows(state, side, first, 4, 0, ctx);
            break;
        case 3:
            if (second == first + 1 && third == second + 1) {
                clear_rows(state, side, first, 3, 0, ctx);
            } else {
                clear_rows(state, side, first, 1, 0, ctx);
                clear_rows(state, side, second, 1, 0, ctx);
                clear_rows(state, side, third, 1, 3, ctx);
            }
            break;
        case 2:
            if (second == first + 1) {
                clear_rows(state, side, first, 2, 0, ctx);
            } else {
                clear_rows(state, side, first, 1, 0, ctx);
                clear_rows(state, side, second, 1, 2, ctx);
            }
            break;
        case 1:
            clear_rows(state, side, first, 1, 0, ctx);
            break;
        default:
            break;
    }
}

void lock_piece(GameState& state, Side side, RulesContext& ctx) {
    side_rec& s = state.side(side);
    GameOutput& out = ctx.output;
    GameScreen& screen = out.screen();

    write_piece(s);
    raise_column_tops(s);
    paint_piece_into_layer(side, s, screen);
    // The player sees the completed rows for one presentation before they vanish; the computer's
    // field is presented once, after its rows are gone.
    if (side == Side::player) screen.show_field(side, std::nullopt);
    if (s.row < s.stack_top) s.stack_top = s.row;

    const FullRows full = count_full_rows(side, s, screen);
    out.piece_locked(side, falling_piece(s), full.count);
    if (full.count != 0) {
        if (side == Side::player)
            out.play_sound(full.count == 4 ? "four_lines_cleared" : "line_cleared");
        remove_full_rows(state, side, full, ctx);
    }
    if (side == Side::computer) recompute_profile(s);

    // Only while the game runs: the clock tick whose player lock ended the game goes on to the
    // computer's step, and a lock there must not end the game a second time.
    if (state.game_running && state.side(other(side)).topped_out) end_game(state, out);

    if (side == Side::computer) screen.show_field(side, std::nullopt);
}

}  // namespace

void place_piece(GameState& state, Side side, PlaceMode mode, RulesContext& ctx) {
    if (mode == PlaceMode::show) {
        ctx.output.screen().show_field(side, falling_piece(state.side(side)));
        return;
    }
    lock_piece(state, side, ctx);
}

void clear_rows(GameState& state, Side side, int first, int n, int carried, RulesContext& ctx) {
    side_rec& s = state.side(side);
    first = std::clamp(first, 0, field_rows - 1);
    n = std::clamp(n, 1, field_rows - first);
    const int stack_top_before = s.stack_top;

    for (int r = first; r < first + n; ++r)
        for (int c = 0; c < field_cols; ++c) s.cells.set(c, r, 0);
    // From the lowest row upward, so every block lands on a cell that is already empty.
    for (int r = first - 1; r >= s.stack_top; --r) {
        for (int c = 0; c < field_cols; ++c) {
            if (!s.cells.at(c, r)) continue;
            s.cells.set(c, r, 0);
            s.cells.set(c, r + n, 1);
        }
    }
    s.stack_top = static_cast<std::uint8_t>(std::min(s.stack_top + n, static_cast<int>(floor_row)));
    rescan_col_top(s, s.stack_top);

    ctx.output.screen().remove_layer_rows(side, first, n, stack_top_before);
    if (side == Side::player) ctx.output.screen().show_field(side, std::nullopt);

    send_attack(state, side, n, carried, ctx);
}

}  // namespace kubrano::rules
