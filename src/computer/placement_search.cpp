// SPDX-License-Identifier: GPL-3.0-or-later
#include "computer/placement_search.h"

#include <algorithm>
#include <array>
#include <cassert>

#include "computer/computer_moves.h"
#include "rules/piece_catalogue.h"

namespace kubrano::computer {

namespace {

using rules::field_cols;
using rules::side_rec;

// Thresholds of the ranked rules, in field rows.
constexpr int estimate_above_row = 18;  // landing estimate and pit rules only for higher stacks
constexpr int pit_depth = 2;            // a neighbour left more than this many rows deep is a pit
constexpr int shallow_well_depth = 6;   // a pit in the well this deep or less is rank 7, else 8
constexpr int rank7_from_stack_top = 14;
constexpr int rank8_from_stack_top = 11;
constexpr int danger_below_stack_top = 8;
constexpr int danger_landing_row = 4;
constexpr int one_row_clear_above_stack_top = 8;
constexpr int upright_t_stack_top = 6;
constexpr int full_row = field_cols;

// Every candidate column the search forms lies in 0..11.
int top(const side_rec& side, int c) {
    assert(c >= 0 && c < field_cols);
    return side.col_top[static_cast<std::size_t>(c)];
}

void record(computer_plan& plan, int rank, int c, int p) {
    const auto k = static_cast<std::size_t>(rank);
    plan.best_rank = static_cast<std::uint8_t>(rank);
    plan.best_column[k] = static_cast<std::uint8_t>(c);
    plan.best_orientation[k] = static_cast<std::uint8_t>(p);
}

int last_column(int p) {
    return field_cols - rules::width(p);
}

// The smallest column top under the piece's columns.
int min_col_top(const side_rec& side, int c, int p) {
    int m = 25;
    for (int i = 0; i < rules::width(p); ++i) m = std::min(m, top(side, c + i));
    return m;
}

// Lowers the piece from three rows above m to m and returns the row above the first place where
// it is blocked, or m when none is. Callers keep m at 3 or more, so the rows tried are in the
// grid.
int landing_row(const side_rec& side, int c, int p, int m) {
    for (int y = m - 3; y <= m; ++y)
        if (rules::collides(side, c, y, p)) return y - 1;
    return m;
}

// --- flush_fit ---------------------------------------------------------------------------------

// Neighbour column left too deep beside a candidate, with how deep it would be.
struct Pit {
    int column = -1;
    int depth = 0;
    bool found() const { return column >= 0; }
};

Pit left_pit(const side_rec& side, int c, int new_top_first) {
    if (c == 0) return {};
    const int depth = top(side, c - 1) - new_top_first;
    if (c == 1) return depth > pit_depth ? Pit{0, depth} : Pit{};
    if (top(side, c - 1) - top(side, c - 2) > pit_depth && depth > pit_depth) return {c - 1, depth};
    return {};
}

// e is the column just right of the piece.
Pit right_pit(const side_rec& side, int e, int new_top_last) {
    if (e >= field_cols) return {};
    const int depth = top(side, e) - new_top_last;
    if (e == field_cols - 1) return depth > pit_depth ? Pit{e, depth} : Pit{};
    if (depth > pit_depth && top(side, e) - top(side, e + 1) > pit_depth) return {e, depth};
    return {};
}

// Flush: neighbouring column tops differ exactly as the bottoms of the piece's columns do, so
// no empty cell stays under the piece.
bool sits_flush(const side_rec& side, int c, int p) {
    for (int i = 2; i <= rules::width(p); ++i) {
        const int field_step = top(side, c + i - 2) - top(side, c + i - 1);
        const int piece_step = rules::lowest_cell_row(p, i - 1) - rules::lowest_cell_row(p, i);
        if (field_step != piece_step) return false;
    }
    return true;
}

// Beside a well: a pit in the well column rejects the candidate but files it at rank 7 or 8 when
// that improves on the rank held; a pit in any other column rejects it with nothing filed.
bool accept_beside_well(const side_rec& side, computer_plan& plan, int c, int p, Pit left,
                        Pit right) {
    int pit_rank = 0;
    for (const Pit& pit : {left, right}) {
        if (!pit.found()) continue;
        if (pit.column != side.well_col) return false;
        pit_rank = pit.depth <= shallow_well_depth ? 7 : 8;
    }
    if (pit_rank == 0) return true;
    if (pit_rank < plan.best_rank && (pit_rank != 8 || side.stack_top >= rank8_from_stack_top))
        record(plan, pit_rank, c, p);
    return false;
}

// --- line_fill_test ----------------------------------------------------------------------------

// Occupied cells of the three rows from the landing row down, with the piece's counted rows
// added. Index 1..3; the floor row reads as a full row.
std::array<int, 4> landed_row_counts(const side_rec& side, int p, int landing) {
    std::array<int, 4> counts{};
    for (int k = 1; k <= 3; ++k)
        counts[static_cast<std::size_t>(k)] = side.cells.count_row(landing + k - 1);
    const int counted = std::min<int>(rules::fill_rows(p), rules::height(p));
    for (int i = 1; i <= rules::width(p); ++i)
        for (int j = 1; j <= counted; ++j)
            counts[static_cast<std::size_t>(j)] += rules::mask(p, i, j);
    return counts;
}

void fill_complete(const side_rec& side, computer_plan& plan, int c, int p,
                   const std::array<int, 4>& counts) {
    const int full = static_cast<int>(std::count(counts.begin() + 1, counts.end(), full_row));
    const int rows = rules::fill_rows(p);
    if (full == rows && full > plan.max_full_rows) {
        // The upright T orientations count here only while the stack reaches row 6 or higher.
        const bool upright_t = p == 6 || p == 8;
        if (!(upright_t && side.stack_top > upright_t_stack_top)) {
            plan.max_full_rows = static_cast<std::uint8_t>(full);
            record(plan, 1, c, p);
        }
    } else if (full != rows && full > 0 && plan.best_rank > 3) {
        record(plan, 3, c, p);
    }
}

// Files the deepest placement that leaves the counted rows within one cell per row of full,
// whatever rank was held.
void fill_nearly(const side_rec& side, computer_plan& plan, int c, int p,
                 const std::array<int, 4>& counts) {
    const int sum = counts[1] + counts[2] + counts[3];
    const int r = reference_top(side, c, p);
    if (r > plan.best_top && sum >= (full_row - 1) * rules::fill_rows(p)) {
        record(plan, 4, c, p);
        plan.best_top = static_cast<std::uint8_t>(r);
    }
}

// --- clear_count -------------------------------------------------------------------------------

// A row above the top of the field is empty.
bool empty_cell(const side_rec& side, int x, int row) {
    return row < 0 || side.cells.at(x, row) == 0;
}

// Whether clearing the completed rows would uncover a covered empty cell in column x: its only
// cells above the empty one lie in the rows being cleared.
bool uncovers_hole(const side_rec& side, int x, int r, bool a_full, bool b_full) {
    if (a_full && b_full)
        return empty_cell(side, x, r) && empty_cell(side, x, r - 3) && top(side, x) == r - 2;
    if (a_full)
        return empty_cell(side, x, r) && empty_cell(side, x, r - 2) && top(side, x) == r - 1;
    return empty_cell(side, x, r - 1) && empty_cell(side, x, r - 3) && top(side, x) == r - 2;
}

// The piece's own columns and the one right of them are not scanned.
void scan_for_uncovered_hole(const side_rec& side, computer_plan& plan, int c, int p, int r,
                             bool a_full, bool b_full) {
    if (!a_full && !b_full) return;
    const int skip_last = c + rules::width(p);
    for (int x = 0; x < field_cols; ++x) {
        if (x >= c && x <= skip_last) continue;
        if (uncovers_hole(side, x, r, a_full, b_full)) {
            plan.opens_hole = 1;
            return;
        }
    }
}

// --- search_orientation ------------------------------------------------------------------------

// Deeper than the current pick, or as deep and wider than a rank-2 pick.
bool improves_depth(const computer_plan& plan, int r, int p) {
    if (r > plan.best_top) return true;
    return r == plan.best_top && plan.best_rank == 2 &&
           rules::width(p) > rules::width(plan.best_orientation[2]);
}

// The rank of a flush candidate while the stack is near the top; a kept rank when nothing better
// applies.
int rank_in_danger(const side_rec& side, computer_plan& plan, int c, int p, int r) {
    if (clear_count(side, plan, c, p, r) > 0) return 1;
    if (c <= 1 || c >= field_cols - 2) return 5;
    if (plan.best_rank == no_rank) return 24;
    return plan.best_rank;
}

void first_pass(const side_rec& side, computer_plan& plan, int p) {
    if (plan.best_rank == 1) return;
    bool danger = false;
    if (side.high_cols > 4 && side.well_found && side.next_piece < rules::standing_bar) {
        for (int c = 0; c <= last_column(p); ++c)
            line_fill_test(side, plan, c, p, FillMode::complete);
        if (plan.best_rank == 1) return;
    }
    for (int c = 0; c <= last_column(p); ++c) {
        if (!flush_fit(side, plan, c, p)) continue;
        const int r = reference_top(side, c, p);
        // Once one column of this orientation lands near the top, the later ones are judged
        // as dangerous too.
        if (side.stack_top < danger_below_stack_top && r - rules::height(p) < danger_landing_row)
            danger = true;
        if (!improves_depth(plan, r, p)) continue;
        int rank = 2;
        if (danger && plan.best_rank > 4) {
            rank = rank_in_danger(side, plan, c, p, r);
        } else if (clear_count(side, plan, c, p, r) == 1 &&
                   side.stack_top > one_row_clear_above_stack_top && !side.well_found) {
            // A single row is worth less than a clean surface while the stack is low.
            if (plan.best_rank <= 3) continue;
            rank = 3;
        }
        if (plan.opens_hole) rank = 1;
        record(plan, rank, c, p);
        plan.best_top = static_cast<std::uint8_t>(r);
        if (plan.best_rank == 1) return;
    }
}

void second_pass(const side_rec& side, computer_plan& plan, int p) {
    if (plan.best_rank > 4) {
        for (int c = 0; c <= last_column(p); ++c)
            line_fill_test(side, plan, c, p, FillMode::complete);
        if (plan.best_rank == 1) return;
        for (int c = 0; c <= last_column(p); ++c)
            line_fill_test(side, plan, c, p, FillMode::nearly);
    }
    if (plan.best_rank > 20) {
        for (int c = 0; c <= last_column(p); ++c) {
            if (gap_count(side, c, p) == 1) {
                record(plan, 20, c, p);
                return;
            }
        }
    }
}

// --- plan_placement ----------------------------------------------------------------------------

struct OrientationOrder {
    std::array<std::uint8_t, 4> p{};
    int n = 0;
};

// Pass 1 tries the wider orientations (and the lying bar) first; pass 2 goes in catalogue order.
OrientationOrder search_order(int piece, SearchPass pass) {
    const bool first = pass == SearchPass::first;
    if (piece == 0) return {{0}, 1};
    if (piece <= 2) return {{1, 2}, 2};
    if (piece <= 4) return {{3, 4}, 2};
    if (piece <= 8)
        return first ? OrientationOrder{{5, 7, 6, 8}, 4} : OrientationOrder{{5, 6, 7, 8}, 4};
    if (piece <= 12)
        return first ? OrientationOrder{{12, 10, 9, 11}, 4} : OrientationOrder{{9, 10, 11, 12}, 4};
    if (piece <= 16)
        return first ? OrientationOrder{{14, 16, 13, 15}, 4}
                     : OrientationOrder{{13, 14, 15, 16}, 4};
    return first ? OrientationOrder{{18, 17}, 2} : OrientationOrder{{17}, 1};
}

void run_pass(const side_rec& side, computer_plan& plan, int piece, SearchPass pass) {
    const OrientationOrder order = search_order(piece, pass);
    for (int k = 0; k < order.n; ++k)
        search_orientation(side, plan, order.p[static_cast<std::size_t>(k)], pass);
}

bool is_bar(int piece) {
    return piece == rules::standing_bar || piece == rules::lying_bar;
}

}  // namespace

int reference_top(const side_rec& side, int c, int p) {
    return top(side, c + rules::low_col(p));
}

bool flush_fit(const side_rec& side, computer_plan& plan, int c, int p) {
    if (!sits_flush(side, c, p)) return false;
    // Pits are judged only for the higher stacks, and never beside a bar.
    if (p >= rules::standing_bar || side.stack_top >= estimate_above_row) return true;

    int m = min_col_top(side, c, p);
    if (m > 3) m = landing_row(side, c, p, m);
    const int w = rules::width(p);
    const Pit left = left_pit(side, c, m + rules::highest_cell_row(p, 1) - 1);
    const Pit right = right_pit(side, c + w, m + rules::highest_cell_row(p, w) - 1);

    if (!side.well_found) {
        if (!left.found() && !right.found()) return true;
        if (side.stack_top >= rank7_from_stack_top) record(plan, 7, c, p);
        return false;
    }
    // With the bar coming next, the well will be filled: no pit counts.
    if (side.next_piece >= rules::standing_bar) return true;
    return accept_beside_well(side, plan, c, p, left, right);
}

void line_fill_test(const side_rec& side, computer_plan& plan, int c, int p, FillMode mode) {
    if (p == rules::standing_bar || rules::fill_rows(p) == 1) return;
    const int m = min_col_top(side, c, p);
    if (m < 3) return;
    // The test rows are always the three from the landing row down, even for a piece two rows
    // high: lying on the floor, such a piece sees the floor as a full third row.
    const std::array<int, 4> counts = landed_row_counts(side, p, landing_row(side, c, p, m));
    if (mode == FillMode::complete)
        fill_complete(side, plan, c, p, counts);
    else
        fill_nearly(side, plan, c, p, counts);
}

int clear_count(const side_rec& side, computer_plan& plan, int c, int p, int r) {
    if (r < 2) return 0;
    // The piece's lowest cell rests in row r - 1.
    int a = side.cells.count_row(r - 1);
    int b = side.cells.count_row(r - 2);
    const int h = rules::height(p);
    for (int i = 1; i <= rules::width(p); ++i) {
        a += rules::mask(p, i, h);
        if (h > 1) b += rules::mask(p, i, h - 1);
    }
    const bool a_full = a == full_row;
    const bool b_full = b == full_row;
    scan_for_uncovered_hole(side, plan, c, p, r, a_full, b_full);
    return (a_full ? 1 : 0) + (b_full ? 1 : 0);
}

std::optional<int> gap_count(const side_rec& side, int c, int p) {
    const int w = rules::width(p);
    int landing = 25;
    for (int i = 1; i <= w; ++i)
        for (int j = 1; j <= rules::height(p); ++j)
            if (rules::mask(p, i, j)) landing = std::min(landing, top(side, c + i - 1) - j);
    int gaps = 0;
    for (int i = 1; i <= w; ++i) {
        gaps += (top(side, c + i - 1) - rules::lowest_cell_row(p, i)) - landing;
        if (gaps > 2) return std::nullopt;
    }
    return gaps;
}

void search_orientation(const side_rec& side, computer_plan& plan, int p, SearchPass pass) {
    if (pass == SearchPass::first)
        first_pass(side, plan, p);
    else
        second_pass(side, plan, p);
}

void plan_placement(rules::GameState& state, computer_plan& plan, rules::GameOutput& output) {
    const side_rec& side = state.computer();
    const int piece = side.piece;
    if (is_bar(piece) && side.well_found) {
        // The bar goes upright into the well, however deep it is.
        record(plan, 1, side.well_col, rules::standing_bar);
    } else {
        run_pass(side, plan, piece, SearchPass::first);
    }
    if (plan.best_rank >= 24) run_pass(side, plan, piece, SearchPass::second);

    plan.plan_ready = 1;
    if (plan.best_rank == no_rank) {
        // The piece is steered to the previous piece's column, unturned.
        plan.rotations_left = 0;
        output.screen().show_message(no_move_message);
        return;
    }
    const auto k = static_cast<std::size_t>(plan.best_rank);
    plan.target_column = plan.best_column[k];
    plan.target_orientation = plan.best_orientation[k];
    set_rotations(state, plan);
}

}  // namespace kubrano::computer
