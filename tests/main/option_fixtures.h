// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Options of every kind in two groups, as later groups will hold them, for the tests of the
// option table's machinery. Any field of the kind's type serves; the keys are their own, under
// [Test].

#include <span>
#include <vector>

#include "main/option_table.h"

namespace kubrano::frontend {

inline std::span<const OptionGroup> test_options() {
    static const std::vector<OptionGroup> groups{
        {"Handling",
         {
             {"Test", "ghost", "Show the ghost piece", "test ghost",
              SwitchOption{&Settings::quick_fall, false}},
             {"Test", "delay", "Repeat delay:", "test delay",
              NumberOption{&Settings::effects_volume, 50, 500, 170, " ms"}, "ghost"},
         }},
        {"Computer",
         {
             {"Test", "strength", "Strength:", "test strength",
              ChoiceOption{
                  &Settings::nickname,
                  {{"easy", "Easy"}, {"normal", "Normal"}, {"hard", "Hard"}, {"master", "Master"}},
                  "normal"}},
         }},
    };
    return groups;
}

}  // namespace kubrano::frontend
