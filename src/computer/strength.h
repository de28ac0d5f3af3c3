// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How strong the computer opponent plays. Normal is the ranked rules as they always were and the
// default; Easy plays them with a slower move timer and now and then a random placement; Hard
// scores every placement it can reach and the next piece's too; Master is Hard on a faster timer.

#include <array>
#include <optional>
#include <string_view>

namespace kubrano::computer {

enum class Strength { easy, normal, hard, master };

inline constexpr std::array<Strength, 4> all_strengths{Strength::easy, Strength::normal,
                                                       Strength::hard, Strength::master};

// "easy", "normal", "hard", "master": the words of the command line and the settings file.
std::string_view strength_name(Strength strength);
// "Easy", "Normal", "Hard", "Master": the strength as the player reads it.
std::string_view strength_label(Strength strength);
// The name as strength_name writes it, in any case, without surrounding blanks; nothing for any
// other word.
std::optional<Strength> parse_strength(std::string_view text);

// The move timer's interval for a strength, from the interval Normal plays with: Easy's runs at
// half speed, Master's at double.
int move_interval_ms(Strength strength, int normal_interval_ms);

}  // namespace kubrano::computer
