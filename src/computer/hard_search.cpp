// SPDX-License-Identifier: GPL-3.0-or-later
#include "computer/hard_search.h"

#include <algorithm>
#include <array>
#include <climits>
#include <numeric>

#include "computer/field_features.h"
#include "rules/piece_catalogue.h"

namespace kubrano::computer {

const HardWeights published_hard_weights{
    .landing_height = -225,
    .eroded_cells = 342,
    .row_transitions = -322,
    .column_transitions = -935,
    .holes = -790,
    .well_sums = -339,
    .high_stack_rows = 12,
};

// Found with the simulator, not set by hand: `kubrano-sim tune` starts from the published
// weights above and runs a coordinate search, keeping a change of one weight (or of the rows-sent
// and rows-cleared pair together) when Hard as the computer wins half a percent more of a fixed
// set of games against the autopilot and against Normal. Of all it tried, only paying for rows
// sent while making a lone row cost held up: 749 of 800 games won before, 767 after. To find them
// again (it prints each kept change and the weights it ends with, in this form):
//     build/bin/kubrano-sim tune --games 400 --rounds 3
const HardWeights tuned_hard_weights{
    .landing_height = -225,
    .eroded_cells = 342,
    .row_transitions = -322,
    .column_transitions = -935,
    .holes = -790,
    .well_sums = -339,
    .attack_rows = 1600,
    .cleared_rows_low = -800,
    .cleared_rows_high = 0,
    .high_stack_rows = 12,
};

namespace {

// How many of the best placements of the current piece, by their own score, are looked at
// again with every placement of the next piece: the rest rarely win, and this keeps a plan fast.
constexpr int look_ahead_candidates = 8;

// Far below any score a field can earn: the next piece could not even enter.
constexpr int lost = INT_MIN / 4;

struct Scored {
    int lock = 0;   // what the lock itself earns
    int field = 0;  // the measures of the field it leaves
    int total() const { return lock + field; }
};

int field_score(const FieldBits& field, const HardWeights& w) {
    const FieldFeatures f = measure_field(field);
    return w.row_transitions * f.row_transitions + w.column_transitions * f.column_transitions +
           w.holes * f.holes + w.well_sums * f.well_sums;
}

Scored lock_and_score(FieldBits& field, const Placement& at, const HardWeights& w,
                      bool high_stack) {
    const int height = rules::height(at.orientation);
    const LockResult locked = field.lock(at.orientation, at.column, at.row);
    // The piece's centre above the floor, in half rows.
    const int landing_half_rows = 2 * (rules::field_rows - at.row) - height + 1;
    Scored s;
    s.lock = w.landing_height * landing_half_rows +
             w.eroded_cells * locked.cleared * locked.own_cells_cleared;
    if (high_stack) {
        s.lock += w.cleared_rows_high * locked.cleared;
    } else {
        s.lock +=
            w.attack_rows * attack_rows_for(locked.cleared) + w.cleared_rows_low * locked.cleared;
    }
    s.field = field_score(field, w);
    return s;
}

// The best that the next piece can add to a field: its lock and the field it leaves.
int best_follow_up(const FieldBits& field, int next_piece, const HardWeights& w, bool high_stack,
                   int fall_rows) {
    const Placements next = reachable_placements(field, next_piece, fall_rows);
    int best = lost;
    for (const Placement& at : next) {
        FieldBits after = field;
        best = std::max(best, lock_and_score(after, at, w, high_stack).total());
    }
    return best;
}

}  // namespace

std::optional<Placement> best_hard_placement(const rules::side_rec& side,
                                             const HardWeights& weights, int fall_rows,
                                             LookAhead look_ahead) {
    const FieldBits field = FieldBits::from(side.cells);
    const Placements first = reachable_placements(field, side.piece, fall_rows);
    if (first.count == 0) return std::nullopt;
    const bool high_stack = rules::floor_row - field.top >= weights.high_stack_rows;

    std::array<Scored, max_placements> scored;
    std::array<FieldBits, max_placements> after;
    std::array<int, max_placements> order;
    for (int i = 0; i < first.count; ++i) {
        const auto k = static_cast<std::size_t>(i);
        after[k] = field;
        scored[k] = lock_and_score(after[k], first.items[k], weights, high_stack);
    }
    std::iota(order.begin(), order.begin() + first.count, 0);
    // Best first; among equals, the earlier placement (fewer turns, further left).
    const auto better = [&scored](int a, int b) {
        const int sa = scored[static_cast<std::size_t>(a)].total();
        const int sb = scored[static_cast<std::size_t>(b)].total();
        return sa != sb ? sa > sb : a < b;
    };
    const int candidates =
        look_ahead == LookAhead::with_next_piece ? std::min(first.count, look_ahead_candidates) : 1;
    std::partial_sort(order.begin(), order.begin() + candidates, order.begin() + first.count,
                      better);
    if (look_ahead == LookAhead::current_piece_only)
        return first.items[static_cast<std::size_t>(order[0])];

    int best = 0;
    int best_score = INT_MIN;
    for (int n = 0; n < candidates; ++n) {
        const auto k = static_cast<std::size_t>(order[static_cast<std::size_t>(n)]);
        const int follow =
            best_follow_up(after[k], side.next_piece, weights, high_stack, fall_rows);
        // A pair is its two locks and the field the second leaves; a first lock after which the
        // next piece cannot enter keeps only its own score, far below every other pair.
        const int pair = follow == lost ? lost + scored[k].total() : scored[k].lock + follow;
        if (pair > best_score) {
            best_score = pair;
            best = order[static_cast<std::size_t>(n)];
        }
    }
    return first.items[static_cast<std::size_t>(best)];
}

}  // namespace kubrano::computer
