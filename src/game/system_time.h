// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The real time of day, which reseeds the generator before each new piece.

#include <QTime>

#include "rules/chance.h"

namespace kubrano::game {

class SystemTimeOfDay final : public rules::TimeOfDaySource {
  public:
    std::uint32_t milliseconds_of_day() override {
        return static_cast<std::uint32_t>(QTime::currentTime().msecsSinceStartOfDay());
    }
};

}  // namespace kubrano::game
