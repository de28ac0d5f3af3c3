// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A game clock backed by a real timer on the UI thread.

#include <functional>

#include "platform/timer.h"
#include "play/clock.h"

namespace kubrano::game {

class QtClock final : public play::Clock {
  public:
    QtClock(int interval_ms, std::function<void()> on_tick)
        : timer_(interval_ms, std::move(on_tick)) {}

    void set_interval(int ms) override { timer_.set_interval(ms); }
    void set_enabled(bool enabled) override { timer_.set_enabled(enabled); }
    int interval() const override { return timer_.interval(); }
    bool enabled() const override { return timer_.enabled(); }
    const platform::Timer& timer() const { return timer_; }
    platform::Timer& timer() { return timer_; }

  private:
    platform::Timer timer_;
};

}  // namespace kubrano::game
