// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The computer opponent's placement search: once per piece it picks a target orientation and
// column by a fixed series of ranked rules. Each candidate (one orientation at one column) is put
// through the tests below; a test that accepts it files it under a rank from 1 (best) to 25
// (nothing found), the search remembers per rank the last candidate filed there and keeps the
// best rank reached. The search reads the computer side only and allocates nothing.

#include <cstdint>
#include <optional>

#include "computer/computer_plan.h"
#include "rules/field.h"
#include "rules/game_output.h"
#include "rules/game_state.h"

namespace kubrano::computer {

inline constexpr const char* no_move_message = "error, no move found";

enum class SearchPass : std::uint8_t { first = 1, second = 2 };
enum class FillMode : std::uint8_t { complete, nearly };

// Plans the computer's piece that has just entered (its `piece` is the orientation it entered
// in). Leaves best_rank, plan_ready, and, when a candidate was found, the target and
// rotations_left; otherwise shows "error, no move found" and keeps the previous target with no
// rotation. Expects the entry reset of the plan to have been made.
void plan_placement(rules::GameState& state, computer_plan& plan, rules::GameOutput& output);

// One pass over every candidate column of orientation p on the computer side `side`.
void search_orientation(const rules::side_rec& side, computer_plan& plan, int p, SearchPass pass);

// Whether orientation p at column c sits flush on the surface and leaves no pit beside it. May
// record the candidate at rank 7 or 8 itself when it leaves a pit.
bool flush_fit(const rules::side_rec& side, computer_plan& plan, int c, int p);

// Tests whether p dropped at column c completes (or nearly completes) the rows it lands in; may
// record at rank 1 or 3 (complete) or 4 (nearly).
void line_fill_test(const rules::side_rec& side, computer_plan& plan, int c, int p, FillMode mode);

// Rows (0, 1 or 2) that the flush candidate p at column c completes, r being its depth
// (reference_top). Sets opens_hole when the clear would open a covered hole elsewhere.
int clear_count(const rules::side_rec& side, computer_plan& plan, int c, int p, int r);

// Empty cells left under p dropped straight down at column c, judged from the column tops alone:
// 0, 1 or 2, or nothing when there would be more than 2.
std::optional<int> gap_count(const rules::side_rec& side, int c, int p);

// The column top under the piece's lowest cell: the depth measure of the search.
int reference_top(const rules::side_rec& side, int c, int p);

}  // namespace kubrano::computer
