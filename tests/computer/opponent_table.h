// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A game state with the computer's plan beside it, wired to a recording output: set the
// computer's field from text, let a piece enter as the game clock does, plan, move, look.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "computer/computer_plan.h"
#include "computer/opponent.h"
#include "computer/placement_search.h"
#include "rules/field_text.h"
#include "rules/piece_catalogue.h"
#include "support/fields.h"
#include "support/rules_table.h"

namespace kubrano::testing {

struct OpponentTable {
    RulesTable t;
    computer::computer_plan plan;

    rules::side_rec& side() { return t.computer(); }

    void set_computer_field(const std::vector<std::string>& bottom_rows) {
        set_field(side(), bottom_rows);
    }

    // What the game clock does when the computer's piece enters (without drawing the next
    // piece), followed by the search of the same tick.
    void enter_and_plan(int piece, int next_piece = 0) {
        enter(piece, next_piece);
        computer::plan_placement(t.state, plan, t.out);
    }

    // The same, planned at a strength; chance comes from the table's scripted generator.
    void enter_and_plan_as(const computer::Opponent& opponent, int piece, int next_piece = 0,
                           int fall_rows = 2) {
        enter(piece, next_piece);
        computer::plan_piece(opponent, t.state, plan, t.out, t.random, fall_rows);
    }

    void enter(int piece, int next_piece) {
        side().piece = static_cast<std::uint8_t>(piece);
        side().next_piece = static_cast<std::uint8_t>(next_piece);
        computer::reset_plan_for_entry(plan);
        side().col = rules::entry_col;
        side().row = rules::entry_row;
        side().piece_in_play = 1;
        plan.plan_started = 1;
    }

    // A piece in play at a given place with a plan already made.
    void in_play(int piece, int col, int row, int target_column, int target_orientation,
                 int rotations) {
        side().piece = static_cast<std::uint8_t>(piece);
        side().col = static_cast<std::uint8_t>(col);
        side().row = static_cast<std::uint8_t>(row);
        side().piece_in_play = 1;
        plan.plan_ready = 1;
        plan.plan_started = 1;
        plan.target_column = static_cast<std::uint8_t>(target_column);
        plan.target_orientation = static_cast<std::uint8_t>(target_orientation);
        plan.rotations_left = static_cast<std::uint8_t>(rotations);
    }

    // The computer side's pictures with a falling piece, in order.
    std::vector<rules::PiecePlace> pieces_shown() const {
        std::vector<rules::PiecePlace> places;
        for (const auto& shown : t.out.shown[1])
            if (shown) places.push_back(*shown);
        return places;
    }
};

}  // namespace kubrano::testing
