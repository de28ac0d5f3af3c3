// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A clock that only keeps its settings: a replay brings the recorded ticks itself, so nothing
// here ever ticks.

#include "play/clock.h"

namespace kubrano::play {

class StoredClock final : public Clock {
  public:
    void set_interval(int ms) override { interval_ = ms; }
    void set_enabled(bool enabled) override { enabled_ = enabled; }
    int interval() const override { return interval_; }
    bool enabled() const override { return enabled_; }

  private:
    int interval_ = 0;
    bool enabled_ = false;
};

struct StoredClocks {
    StoredClock timer1;
    StoredClock timer2;
    StoredClock timer3;

    Clocks clocks() { return Clocks{timer1, timer2, timer3}; }
};

}  // namespace kubrano::play
