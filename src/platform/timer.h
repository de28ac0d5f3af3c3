// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A message-driven timer with the classic semantics the game's clocks rely on: setting the
// interval it already has keeps its phase, while a new interval, enabling or disabling restarts
// the period. Ticks arrive on the UI thread between other events.

#include <QTimer>
#include <functional>
#include <memory>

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
    bool sleeping() const { return enabled_ && !timer_->isActive(); }
    int interval() const { return interval_; }
    bool enabled() const { return enabled_; }

    // How often the period restarted; for tests of the phase rule.
    int restarts() const { return restarts_; }

  private:
    void restart();

    std::unique_ptr<QTimer> timer_;
    int interval_;
    bool enabled_ = false;
    int restarts_ = 0;
};

}  // namespace kubrano::platform
