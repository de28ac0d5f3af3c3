// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The computer opponent's plan for its current piece: the state of the placement search and the
// target that the move timer walks the piece to. It lives beside the rules' game state, not in it,
// so that the rules know nothing of the opponent.

#include <array>
#include <cstdint>

namespace kubrano::computer {

// Ranks run from 1 (best) to 25; 25 means that no candidate was found.
inline constexpr int best_possible_rank = 1;
inline constexpr int no_rank = 25;

struct computer_plan {
    std::uint8_t best_rank = no_rank;
    // Per rank 1..25 (index 0 unused): the last candidate recorded there. Never cleared between
    // pieces; only the entry under the final rank is read, so stale entries do no harm.
    std::array<std::uint8_t, no_rank + 1> best_column{};
    std::array<std::uint8_t, no_rank + 1> best_orientation{};
    // Depth (column top under the piece's lowest cell) of the candidate last recorded by the
    // surface search or by the nearly-full line test.
    std::uint8_t best_top = 0;
    // Most rows completed by a rank-1 line-fill candidate.
    std::uint8_t max_full_rows = 0;
    // Some candidate's row clear would open a covered hole; from then on every record is rank 1.
    std::uint8_t opens_hole = 0;
    std::uint8_t plan_started = 0;
    // The move timer acts only once this is set.
    std::uint8_t plan_ready = 0;
    std::uint8_t target_column = 0;
    std::uint8_t target_orientation = 0;
    std::uint8_t rotations_left = 0;
};

// What the game clock resets when the computer's next piece enters. The rank tables and the
// previous target stay: with no candidate found, the new piece goes where the previous one went.
// plan_started is cleared separately, when the entered piece is put in play.
inline void reset_plan_for_entry(computer_plan& plan) {
    plan.best_rank = no_rank;
    plan.best_top = 0;
    plan.max_full_rows = 0;
    plan.opens_hole = 0;
    plan.plan_ready = 0;
    plan.rotations_left = 0;
}

}  // namespace kubrano::computer
