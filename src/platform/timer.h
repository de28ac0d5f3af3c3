// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A message-driven timer that keeps the game clocks' phase rule (base/clock_phase.h). Ticks
// arrive on the UI thread between other events.

#include <QTimer>
#include <functional>
#include <memory>

#include "base/clock_phase.h"

namespace kubrano::platform {

class Timer {
  public:
    // Created disabled.
    Timer(int interval_ms, std::function<void()> on_tick);

    void set_interval(int ms);
    void set_enabled(bool enabled);
    // An enabled timer whose ticks would do nothing for a while may sleep: it stays enabled but
    // delivers no ticks until it is woken, when its period starts afresh. Only worth it for a
    // period so short that its phase means nothing.
    void sleep();
    void wake();
    bool sleeping() const { return enabled() && !timer_->isActive(); }
    int interval() const { return phase_.interval(); }
    bool enabled() const { return phase_.enabled(); }

    // How often the period restarted; for tests of the phase rule.
    int restarts() const { return phase_.restarts(); }

  private:
    void apply(base::ClockPhase::Change change);

    std::unique_ptr<QTimer> timer_;
    base::ClockPhase phase_;
};

}  // namespace kubrano::platform
