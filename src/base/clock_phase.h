// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The phase rule every clock of the game keeps, whether a window's timer or a virtual clock
// drives it: setting the interval it already has keeps its phase, while a new interval,
// enabling or disabling restarts the period.
//
// The rule only decides; its owner starts or stops its own ticking as told.

#include <algorithm>

namespace kubrano::base {

class ClockPhase {
  public:
    enum class Change { none, restart, stop };

    // Created disabled; a negative interval counts as zero.
    explicit ClockPhase(int interval_ms) : interval_(std::max(interval_ms, 0)) {}

    [[nodiscard]] Change set_interval(int ms) {
        ms = std::max(ms, 0);
        if (ms == interval_) return Change::none;
        interval_ = ms;
        return enabled_ ? restart() : Change::none;
    }

    [[nodiscard]] Change set_enabled(bool enabled) {
        if (enabled == enabled_) return Change::none;
        enabled_ = enabled;
        return enabled_ ? restart() : Change::stop;
    }

    // A period that starts afresh for a reason of the owner's own (a timer woken from sleep).
    [[nodiscard]] Change restart() {
        ++restarts_;
        return Change::restart;
    }

    int interval() const { return interval_; }
    bool enabled() const { return enabled_; }
    // How often the period restarted; for tests of the rule.
    int restarts() const { return restarts_; }

  private:
    int interval_;
    bool enabled_ = false;
    int restarts_ = 0;
};

}  // namespace kubrano::base
